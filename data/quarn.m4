# quarn.m4: the driver between the definitions that quarn sends and the
# skeletons: access to the muscles and the %define variables, diagnostics
# through "@complain(" and the checks of unused variables and qualifiers.
#
# Read after the definitions, still in diversion -1.

m4_ifdef([_m4_init_done], [],
         [m4_fatal([the definitions did not start with m4_init()])])


## Muscles.  Each muscle KEY is the macro q4_KEY whose expansion gives the
## value, already quoted once; a few keys hold parentheses, so they are
## reached through m4_indir.

# q4_null: ends the list of symbol names.
m4_define([q4_null], [])

# q4_get(KEY): the muscle's value; a missing muscle is an error of the
# skeleton.
m4_define([q4_get],
[m4_ifdef([q4_$1], [m4_indir([q4_$1])],
          [m4_fatal([no muscle named $1])])])

# q4_get_or(KEY, DEFAULT): the muscle's value, or DEFAULT when it is
# missing.
m4_define([q4_get_or], [m4_ifdef([q4_$1], [m4_indir([q4_$1])], [$2])])

# q4_ifset(KEY, IF-SET, [IF-NOT]): whether the muscle exists and is not
# empty.
m4_define([q4_ifset],
[m4_ifdef([q4_$1], [m4_if(m4_indir([q4_$1]), [], [$3], [$2])], [$3])])

# q4_flag_if(FLAG, IF-TRUE, [IF-FALSE]): the muscle FLAG_flag is 1.
m4_define([q4_flag_if], [m4_if(q4_get([$1_flag]), [1], [$2], [$3])])

# q4_symbol(NUMBER, FIELD): the per-symbol muscle "symbol(NUMBER, FIELD)".
m4_define([q4_symbol], [q4_get([symbol($1, $2)])])

# q4_symbol_if(NUMBER, FIELD, IF-TRUE, [IF-FALSE]): the per-symbol flag
# FIELD (has_id, is_token, has_type, has_destructor...) is 1.
m4_define([q4_symbol_if], [m4_if(q4_symbol([$1], [$2]), [1], [$3], [$4])])

# q4_map_entries(MACRO, LIST): MACRO(ENTRY) for each entry of LIST, the
# value of a list muscle (its entries separated by commas, each quoted
# twice).  MACRO receives the entry's fields as its arguments, each still
# quoted once.
m4_define([q4_map_entries], [_q4_map_entries([$1], $2)])
m4_define([_q4_map_entries],
[m4_if([$#], 1, [],
       [m4_if([$2], [], [], [$1($2)])[]m4_if([$#], 2, [],
                             [_q4_map_entries([$1], m4_shift(m4_shift($@)))])])])


## Diagnostics.  LOCATION is a pair of boundaries in the form of the
## location muscles, "[[FILE:LINE.COLUMN]], [[FILE:LINE.COLUMN]]", or
## empty for none; MESSAGE is a format with %s and %% only, translated by
## quarn; ARG... are its strings (at most four).

# q4_complain_at(LOCATION, MESSAGE, [ARG...]): an error.
m4_define([q4_complain_at], [_q4_diagnostic([complain], $@)])
# q4_complain(MESSAGE, [ARG...]): an error without location.
m4_define([q4_complain], [_q4_diagnostic([complain], [], $@)])
# q4_warn_at(LOCATION, MESSAGE, [ARG...]): a warning (category "other").
m4_define([q4_warn_at], [_q4_diagnostic([warn], $@)])
# q4_note_at(LOCATION, MESSAGE, [ARG...]): a note of the previous
# diagnostic.
m4_define([q4_note_at], [_q4_diagnostic([note], $@)])
# q4_fatal_at(LOCATION, MESSAGE, [ARG...]): a fatal error: quarn stops.
m4_define([q4_fatal_at], [_q4_diagnostic([fatal], $@)])

# _q4_diagnostic(KIND, LOCATION, MESSAGE, [ARG...]): print the directive
# in diversion 0, wherever the skeleton was.
m4_define([_q4_diagnostic],
[m4_divert_push(0)m4_if([$2], [],
                        [_q4_directive([$1], [], [], m4_shift(m4_shift($@)))],
                        [_q4_directive([$1], $2, m4_shift(m4_shift($@)))])m4_divert_pop[]])

# _q4_directive(KIND, START, END, MESSAGE, [ARG...])
m4_define([_q4_directive],
[[@complain(]$1[@,]$2[@,]$3[@,]m4_map_args_sep([_q4_word], [[@,]],
                                               m4_shift(m4_shift(m4_shift($@))))[@)]])
m4_define([_q4_word], [[$1]])

# q4_quote_name(NAME): NAME between apostrophes, as quarn quotes names in
# its own messages in the C locale.
m4_define([q4_quote_name], [['$1']])


## %define variables.  A variable V is the muscle percent_define(V) with
## its companions percent_define_loc(V), percent_define_kind(V)...

# q4_percent_define_use(VARIABLE): mark VARIABLE as read by the skeleton.
m4_define([q4_percent_define_use],
[m4_define([q4_percent_define_quarn_variables($1)])])

# q4_percent_define_ifdef(VARIABLE, IF-DEFINED, [IF-NOT]): a variable
# defined by the user or by a default; reading it this way marks it read.
m4_define([q4_percent_define_ifdef],
[m4_ifdef([q4_percent_define($1)],
          [q4_percent_define_use([$1])$2], [$3])])

# q4_percent_define_get(VARIABLE): the value (escaped, quoted once), or
# nothing for an undefined variable; marks it read.
m4_define([q4_percent_define_get],
[q4_percent_define_use([$1])m4_ifdef([q4_percent_define($1)],
                                     [m4_indir([q4_percent_define($1)])])])

# q4_percent_define_get_loc(VARIABLE): the location of its definition.
m4_define([q4_percent_define_get_loc],
[m4_indir([q4_percent_define_loc($1)])])

# q4_percent_define_get_kind(VARIABLE): code, keyword or string.
m4_define([q4_percent_define_get_kind],
[m4_indir([q4_percent_define_kind($1)])])

# q4_percent_define_default(VARIABLE, VALUE, [KIND]): define VARIABLE
# unless the user did, with the location of a default value.
m4_define([q4_percent_define_default],
[m4_ifdef([q4_percent_define($1)], [],
[m4_define([q4_percent_define($1)], [[$2]])m4_dnl
m4_define([q4_percent_define_loc($1)],
          [[[[<skeleton default value>:-1.-1]], [[<skeleton default value>:-1.-1]]]])m4_dnl
m4_define([q4_percent_define_kind($1)], m4_dquote(m4_default([$3], [keyword])))])])

# q4_percent_define_flag_if(VARIABLE, IF-TRUE, [IF-FALSE]): a Boolean
# variable: the empty value and "true" are true, "false" is false; any
# other value is an error (reported once) and counts as false.
m4_define([q4_percent_define_flag_if],
[m4_ifdef([q4_percent_define($1)], [],
          [m4_fatal([undefined %define variable $1 in q4_percent_define_flag_if])])m4_dnl
_q4_flag_value(q4_percent_define_get([$1]), [$1], [$2], [$3])])
m4_define([_q4_flag_value],
[m4_if([$1], [], [$3], [$1], [true], [$3], [$1], [false], [$4],
       [_q4_invalid_boolean([$2])$4])])
m4_define([_q4_invalid_boolean],
[m4_ifdef([q4_percent_define_invalid_boolean($1)], [],
[m4_define([q4_percent_define_invalid_boolean($1)])m4_dnl
q4_complain_at(q4_percent_define_get_loc([$1]),
               [invalid value for %%define Boolean variable %s],
               q4_quote_name([$1]))])])

# q4_percent_define_check_values([VARIABLE, VALUE...]...): for each
# group, an error when VARIABLE's value is none of the VALUEs, with the
# accepted values as notes.  Each VARIABLE needs a value or a default, and
# counts as read.
m4_define([q4_percent_define_check_values],
[m4_map_args([_q4_check_values], $@)])
m4_define([_q4_check_values], [_q4_check_value($1)])
m4_define([_q4_check_value],
[q4_percent_define_use([$1])m4_ifdef([q4_percent_define($1)], [],
          [m4_fatal([undefined %define variable $1 in q4_percent_define_check_values])])m4_dnl
m4_if(_q4_member(m4_indir([q4_percent_define($1)]), m4_shift($@)), 1, [],
[q4_complain_at(q4_percent_define_get_loc([$1]),
                [invalid value for %%define variable %s: %s],
                q4_quote_name([$1]),
                q4_quote_name(m4_indir([q4_percent_define($1)])))m4_dnl
_q4_accepted_values($@)])])
m4_define([_q4_accepted_values],
[m4_if([$#], 1, [],
[q4_note_at(q4_percent_define_get_loc([$1]), [accepted value: %s],
            q4_quote_name([$2]))[]m4_if([$#], 2, [],
                        [_q4_accepted_values([$1], m4_shift(m4_shift($@)))])])])

# _q4_member(VALUE, ACCEPTED...): 1 when VALUE is one of ACCEPTED.
m4_define([_q4_member],
[m4_if([$#], 1, [0], [$1], [$2], [1], [$#], 2, [0],
       [_q4_member([$1], m4_shift(m4_shift($@)))])])


## %code blocks.

# q4_percent_code_get([QUALIFIER]): the code of the %code blocks with
# QUALIFIER (none: the unqualified ones), with its line directives;
# marks the qualifier as used.
m4_define([q4_percent_code_get],
[m4_define([q4_percent_code_quarn_qualifiers($1)])m4_dnl
m4_ifdef([q4_percent_code($1)], [m4_indir([q4_percent_code($1)])])])

# q4_percent_code_ifdef(QUALIFIER, IF-DEFINED, [IF-NOT])
m4_define([q4_percent_code_ifdef],
[m4_ifdef([q4_percent_code($1)], [$2], [$3])])


## Checks at the end of the skeleton.

# q4_skeleton_unavailable(MESSAGE, [ARG...]): the skeleton cannot produce
# this parser: an error, and m4 stops there, so that no file is named and
# no unused name is reported (the skeleton read nothing).
m4_define([q4_skeleton_unavailable], [q4_complain($@)m4_exit(0)])

# q4_check_user_names: an error for each %define variable that neither
# quarn nor the skeleton read, and for each %code qualifier that the
# skeleton did not use.
m4_define([q4_check_user_names],
[m4_ifdef([q4_percent_define_user_variables],
          [q4_map_entries([_q4_check_variable],
                          m4_indir([q4_percent_define_user_variables]))])m4_dnl
m4_ifdef([q4_percent_code_user_qualifiers],
         [q4_map_entries([_q4_check_qualifier],
                         m4_indir([q4_percent_code_user_qualifiers]))])])

# _q4_check_variable(ENTRY): ENTRY holds the name and the two boundaries.
m4_define([_q4_check_variable], [__q4_check_variable($1)])
m4_define([__q4_check_variable],
[m4_ifdef([q4_percent_define_quarn_variables(]$1[)], [],
          [m4_ifdef([_q4_reported(]$1[)], [],
[m4_define([_q4_reported(]$1[)])m4_dnl
q4_complain_at(q4_percent_define_get_loc($1),
               [%%define variable %s is not used],
               q4_quote_name($1))])])])

m4_define([_q4_check_qualifier], [__q4_check_qualifier($1)])
m4_define([__q4_check_qualifier],
[m4_ifdef([q4_percent_code_quarn_qualifiers(]$1[)], [],
          [m4_ifdef([_q4_reported_code(]$1[)], [],
[m4_define([_q4_reported_code(]$1[)])m4_dnl
q4_complain_at([[$2], [$3]], [%%code qualifier %s is not used],
               q4_quote_name($1))])])])

m4_wrap([q4_check_user_names])
