divert(-1)
# m4lode: the macro library under the skeletons.  It renames the builtins
# the skeletons use to "m4_" names, removes every builtin that could run a
# command, create a file or read an arbitrary one, and adds list, quoting
# and diversion helpers.  Quotes are [ and ]; "#" comments stay on.
#
# This file is read first, in diversion -1: nothing it does is printed.

changequote([, ])

# Renaming: m4_NAME becomes the builtin NAME, which then disappears, so that
# no C identifier (index, len, format, eval, shift...) in a skeleton or in
# user code is ever taken for a macro.
define([m4_define], defn([define]))
m4_define([m4_undefine], defn([undefine]))
m4_define([m4_defn], defn([defn]))
m4_define([m4_pushdef], defn([pushdef]))
m4_define([m4_popdef], defn([popdef]))
m4_define([m4_indir], defn([indir]))
m4_define([m4_ifdef], defn([ifdef]))
m4_define([m4_if], defn([ifelse]))
m4_define([m4_shift], defn([shift]))
m4_define([m4_dnl], defn([dnl]))
m4_define([m4_divert], defn([divert]))
m4_define([m4_divnum], defn([divnum]))
m4_define([m4_eval], defn([eval]))
m4_define([m4_incr], defn([incr]))
m4_define([m4_decr], defn([decr]))
m4_define([m4_len], defn([len]))
m4_define([m4_index], defn([index]))
m4_define([m4_substr], defn([substr]))
m4_define([m4_translit], defn([translit]))
m4_define([m4_patsubst], defn([patsubst]))
m4_define([m4_regexp], defn([regexp]))
m4_define([m4_format], defn([format]))
m4_define([m4_errprint], defn([errprint]))
m4_define([m4_exit], defn([m4exit]))
m4_define([m4_wrap], defn([m4wrap]))
m4_define([m4_dumpdef], defn([dumpdef]))
m4_define([m4_traceon], defn([traceon]))
m4_define([m4_traceoff], defn([traceoff]))
m4_define([m4___file__], defn([__file__]))
m4_define([m4___line__], defn([__line__]))
# Kept under private names: m4_undivert and m4_include below take
# diversion numbers and file names of the data directory only.
m4_define([_m4_undivert], defn([undivert]))
m4_define([_m4_include], defn([include]))

# Every builtin goes, the removed ones (syscmd, esyscmd, sysval, maketemp,
# mkstemp, include, sinclude, debugfile, builtin, changequote, changecom...)
# included: "builtin" could call any of them by name.
m4_undefine([__file__])m4_undefine([__gnu__])m4_undefine([__line__])
m4_undefine([__program__])m4_undefine([__unix__])m4_undefine([builtin])
m4_undefine([changecom])m4_undefine([changequote])m4_undefine([debugfile])
m4_undefine([debugmode])m4_undefine([decr])m4_undefine([define])
m4_undefine([defn])m4_undefine([divert])m4_undefine([divnum])
m4_undefine([dnl])m4_undefine([dumpdef])m4_undefine([errprint])
m4_undefine([esyscmd])m4_undefine([eval])m4_undefine([format])
m4_undefine([ifdef])m4_undefine([ifelse])m4_undefine([include])
m4_undefine([incr])m4_undefine([index])m4_undefine([indir])
m4_undefine([len])m4_undefine([m4exit])m4_undefine([m4wrap])
m4_undefine([maketemp])m4_undefine([mkstemp])m4_undefine([patsubst])
m4_undefine([popdef])m4_undefine([pushdef])m4_undefine([regexp])
m4_undefine([shift])m4_undefine([sinclude])m4_undefine([substr])
m4_undefine([syscmd])m4_undefine([sysval])m4_undefine([traceoff])
m4_undefine([traceon])m4_undefine([translit])m4_undefine([undefine])
m4_undefine([undivert])


## Errors of the skeletons themselves (not of the grammar).

# m4_fatal(MESSAGE): report an internal error of a skeleton and stop m4
# with status 1.
m4_define([m4_fatal],
[m4_errprint(m4___file__:m4___line__[: fatal error: $1
])m4_exit(1)])


## Conditions.

# m4_ifval(TEXT, IF-NOT-EMPTY, [IF-EMPTY])
m4_define([m4_ifval], [m4_if([$1], [], [$3], [$2])])

# m4_default(TEXT, DEFAULT): TEXT unless it is empty.
m4_define([m4_default], [m4_if([$1], [], [$2], [$1])])

# m4_ifset(MACRO, IF-SET, [IF-NOT-SET]): whether MACRO is defined with a
# non-empty definition.
m4_define([m4_ifset],
[m4_ifdef([$1], [m4_if(m4_defn([$1]), [], [$3], [$2])], [$3])])


## Quoting and text.

# m4_quote(ARGS...): the arguments joined with commas, in one quote.
m4_define([m4_quote], [[$*]])

# m4_dquote(ARGS...): the arguments, each quoted, in one more quote.
m4_define([m4_dquote], [[$@]])

# m4_toupper(TEXT), m4_tolower(TEXT): the result is quoted, so that no
# macro name, comma or "#" that the change of case makes is read again.
m4_define([m4_toupper],
[m4_translit([[$1]], [abcdefghijklmnopqrstuvwxyz],
                     [ABCDEFGHIJKLMNOPQRSTUVWXYZ])])
m4_define([m4_tolower],
[m4_translit([[$1]], [ABCDEFGHIJKLMNOPQRSTUVWXYZ],
                     [abcdefghijklmnopqrstuvwxyz])])


## Lists: comma-separated arguments.

# m4_count(ARGS...): the number of arguments ("" counts as none).
m4_define([m4_count],
[m4_if([$#], 1, [m4_if([$1], [], 0, 1)], [$#])])

# m4_map_args(MACRO, ARG...): MACRO([ARG]) for each ARG, in order; an
# empty last ARG is left out, so that an empty list gives nothing.
m4_define([m4_map_args],
[m4_if([$#], 1, [],
       [$#], 2, [m4_if([$2], [], [], [$1([$2])])],
       [$1([$2])[]m4_map_args([$1], m4_shift(m4_shift($@)))])])

# m4_map_args_sep(MACRO, SEPARATOR, ARG...): MACRO([ARG]) for each ARG
# with SEPARATOR between two of them; likewise without an empty last ARG.
m4_define([m4_map_args_sep],
[m4_if([$#], 2, [],
       [$#], 3, [m4_if([$3], [], [], [$1([$3])])],
       [$1([$3])$2[]m4_map_args_sep([$1], [$2],
                                    m4_shift(m4_shift(m4_shift($@))))])])

# m4_foreach(VAR, [LIST], BODY): BODY with VAR defined as each element of
# the comma-separated LIST in turn.
m4_define([m4_foreach],
[m4_pushdef([$1])_m4_foreach([$1], [$3], $2)m4_popdef([$1])])
m4_define([_m4_foreach],
[m4_if([$#], 2, [],
       [m4_define([$1], [$3])$2[]m4_if([$#], 3, [],
                            [_m4_foreach([$1], [$2],
                                         m4_shift(m4_shift(m4_shift($@))))])])])

# m4_for(VAR, FIRST, LAST, BODY): BODY for each number from FIRST up to
# LAST, with VAR defined as that number; nothing when LAST < FIRST.
m4_define([m4_for],
[m4_if(m4_eval([$3 < $2]), 1, [],
       [m4_pushdef([$1], m4_eval([$2]))_m4_for([$1], m4_eval([$3]), [$4])m4_popdef([$1])])])
m4_define([_m4_for],
[$3[]m4_if($1, [$2], [],
           [m4_define([$1], m4_incr($1))_m4_for([$1], [$2], [$3])])])


## Diversions.

# m4_divert_push(NUMBER), m4_divert_pop: change the output diversion and
# come back to the one before.
m4_define([m4_divert_push],
[m4_pushdef([_m4_divert_stack], m4_divnum)m4_divert([$1])])
m4_define([m4_divert_pop],
[m4_ifdef([_m4_divert_stack], [],
          [m4_fatal([m4_divert_pop without m4_divert_push])])m4_dnl
m4_divert(_m4_divert_stack)m4_popdef([_m4_divert_stack])])

# m4_undivert(NUMBER): bring back a diversion; only numbers are accepted,
# so no file can be read this way.
m4_define([m4_undivert],
[m4_if(m4_regexp([$1], [^[0-9]+$]), 0, [_m4_undivert([$1])],
       [m4_fatal([m4_undivert: not a diversion number: $1])])])


## Files of the data directory.

# _m4_datadir: the data directory with its final "/", or nothing when it is
# the current one: the path by which m4 read this file, without
# "m4lode/m4lode.m4".  Searching the include path would find a file of the
# current directory first, so names are joined to this instead.
m4_define([_m4_datadir],
          m4_regexp(m4___file__, [^\(.*/\)?m4lode/m4lode\.m4$], [[[\1]]]))

# m4_include(NAME): read the file NAME of the data directory, so that
# skeletons can share definitions.  A name that could reach another
# directory (one with a "/" or a "..") is refused, as are "" and ".".
m4_define([m4_include],
[m4_if(m4_regexp([$1], [^\.?$\|/\|\.\.]), -1, [_m4_include(_m4_datadir[$1])],
       [m4_fatal([m4_include: not a file of the data directory: $1])])])


## Start.

# m4_init(): the first call on the definitions stream.  Everything up to
# the skeleton's own output is read in diversion -1, so the blank lines
# between the definitions print nothing.
m4_define([m4_init],
[m4_divert(-1)m4_define([_m4_init_done])])
