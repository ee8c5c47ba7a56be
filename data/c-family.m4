# c-family.m4: the definitions that the C and the C++ skeletons share,
# read by each of them through m4_include after its own defaults and
# value checks.  Macros that use a skeleton's own ones (q4_case,
# q4_int_type...) stay in the skeleton.

# q4_locations_if(IF-LOCATIONS, [IF-NOT])
m4_define([q4_locations_if],
[q4_percent_define_flag_if([locations], [$1], [$2])])

# q4_parse_trace_flag: 1 when the traces are compiled in by default.
m4_define([q4_parse_trace_flag],
[q4_percent_define_flag_if([parse.trace], [1], [0])])

# api.value.type names the type of the semantic values, unless its value
# is one of those of other skeletons ("union", "variant"): the skeleton
# leaves it unread then, so that it is reported as not used.  %union
# already gives the type.
m4_ifdef([q4_percent_define(api.value.type)],
[m4_if(m4_indir([q4_percent_define(api.value.type)]), [union], [],
       m4_indir([q4_percent_define(api.value.type)]), [variant], [],
       [m4_define([_q4_value_type])m4_dnl
q4_ifset([union_members],
         [q4_complain_at(q4_percent_define_get_loc([api.value.type]),
                         [%%define variable %s cannot be used with %%union],
                         q4_quote_name([api.value.type]))])])])

# q4_token_prefix: put before every token name in the token definitions.
# Like every macro that gives a %define value, it reads the muscle at
# each use: a value stored again in a macro of its own would be read
# back as m4 text.
m4_define([q4_token_prefix], [q4_percent_define_get([api.token.prefix])])
q4_percent_define_use([api.token.prefix])


## Parameters.  A list muscle of pairs, each [[DECLARATION]], [[NAME]].

m4_define([_q4_pair_decl], [[$1]])
m4_define([_q4_pair_name], [[$2]])

# q4_map_sep_pairs(MACRO, SEPARATOR, PAIR...): MACRO(DECL, NAME) for each
# pair, with SEPARATOR between two of them.
m4_define([q4_map_sep_pairs],
[m4_if([$#], 2, [], [$3], [], [],
       [_q4_apply_pair([$1], $3)[]m4_if([$#], 3, [],
         [$2[]q4_map_sep_pairs([$1], [$2], m4_shift(m4_shift(m4_shift($@))))])])])
m4_define([_q4_apply_pair], [$1($2, $3)])


## Code translation.

# q4_dollar_dollar([TYPE]), q4_at_dollar: the value and the location of
# the symbol of a %destructor or %printer; without TYPE, the member of the
# symbol's own type (_q4_symbol_member, ".TYPE" or nothing).
m4_define([q4_dollar_dollar],
[((*yyvaluep)m4_ifval([$1], [.$1], [_q4_symbol_member]))])
m4_define([_q4_symbol_member], [])
m4_define([q4_at_dollar], [(*yylocationp)])

# q4_syncline(LINE, FILE): a line directive for code from the grammar.
m4_define([q4_syncline], [q4_flag_if([synclines], [[#line ]$1[ ]$2])])

# q4_output_syncline: a line directive back to the output file, on a
# line of its own.
m4_define([q4_output_syncline], [q4_flag_if([synclines], [[#line @oline@ @ofile@
]])])

# Semantic predicates belong to GLR parsers.
m4_define([q4_predicate_case],
[m4_ifdef([_q4_predicate_reported], [],
[m4_define([_q4_predicate_reported])m4_dnl
q4_complain([semantic predicates are not supported by this data directory])])])


## Text helpers.

# q4_c_string(TEXT): TEXT between double quotes, its backslashes and
# double quotes escaped; the result stays quoted.
m4_define([q4_c_string],
[["]m4_patsubst(m4_dquote([$1]), [\([\\"]\)], [\\\1])["]])

# q4_c_identifier(TEXT): TEXT, escaped as muscles are, with every byte
# that cannot stand in an identifier made "_", in upper case: "@@", "@{"
# and "@}" stand for one byte each.
m4_define([q4_c_identifier],
[m4_toupper(m4_patsubst(m4_patsubst(m4_dquote([$1]), [@[@{}]], [_]),
                        [[^][A-Za-z0-9_]], [_]))])

# q4_user_code(KEY): the code muscle KEY and a line directive back to the
# output, or nothing when the grammar has no such code.
m4_define([q4_user_code],
[m4_ifdef([q4_$1], [m4_indir([q4_$1])q4_output_syncline[]])])

# q4_percent_code(QUALIFIER): the %code blocks of QUALIFIER likewise.
m4_define([q4_percent_code],
[q4_percent_code_ifdef([$1], [q4_percent_code_get([$1])q4_output_syncline[]],
                       [q4_percent_code_get([$1])])])

# q4_yy_nullptr: the definition of YY_NULLPTR, the null pointer for C and
# for every C++.
m4_define([q4_yy_nullptr],
[[#ifndef YY_NULLPTR
# if defined __cplusplus && 201103L <= __cplusplus
#  define YY_NULLPTR nullptr
# else
#  define YY_NULLPTR 0
# endif
#endif
]])

# q4_last_symbol: the number of the last symbol.
m4_define([q4_last_symbol], [m4_decr(q4_get([symbols_number]))])


## Symbols.

# q4_symbol_code_cases(KIND): the cases of the switch over symbol numbers
# that run the symbols' code of KIND (destructor or printer), each made
# by the skeleton's _q4_symbol_code_case(NUMBER, KIND).
m4_define([q4_symbol_code_cases],
[m4_for([q4_sym], 0, q4_last_symbol,
        [q4_symbol_if(q4_sym, [has_$1], [_q4_symbol_code_case(q4_sym, [$1])])])])
