# c-skel.m4: the C skeleton: a deterministic LR(1) parser in C that also
# compiles as C++, with the classic yyparse/yylex/yyerror interface, and
# its header when one is wanted.
#
# Everything up to the output section is read in diversion -1.  Macros
# whose name starts with q4_ and that this file defines are its own; the
# others are muscles or come from quarn.m4 and c-family.m4.

m4_if(q4_get([glr_flag]), [1],
      [q4_skeleton_unavailable([GLR parsers are not supported by this data directory])])


## Variables and their defaults.

q4_percent_define_default([api.pure], [false])
q4_percent_define_default([api.push-pull], [pull])
q4_percent_define_default([api.token.prefix], [])
q4_percent_define_default([locations], [false])
q4_percent_define_default([parse.error], [simple])
q4_percent_define_default([parse.lac], [none])
q4_percent_define_default([parse.trace], [false])
# Push parsers are not available: api.push-pull only takes "pull".
q4_percent_define_check_values([[api.pure], [], [true], [false], [full]],
                               [[api.push-pull], [pull]],
                               [[parse.error], [simple], [verbose]],
                               [[parse.lac], [none], [full]])

# The helpers shared with the C++ skeleton; they read the defaults above.
m4_include([c-family.m4])

# q4_pure_if(IF-PURE, [IF-NOT]): yylval, yylloc, yychar and yynerrs are
# local to yyparse; yylex gets pointers to the value and the location.
m4_define([q4_pure_if],
[m4_if(q4_percent_define_get([api.pure]), [false], [$2], [$1])])

# q4_error_verbose_flag: 1 for messages that name the unexpected and the
# expected tokens.
m4_define([q4_error_verbose_flag],
[m4_if(q4_percent_define_get([parse.error]), [verbose], [1], [0])])

# q4_lac_if(IF-LAC, [IF-NOT]): look-ahead correction: a look-ahead is
# checked on a scratch stack before it may cause a reduction.
m4_define([q4_lac_if],
[m4_if(q4_percent_define_get([parse.lac]), [full], [$1], [$2])])

# The prefixes: q4_api_prefix replaces "yy" in the external names
# (yyparse, yylval...), q4_api_type_prefix the "yy" of the type names
# (enum yytokentype) and q4_api_PREFIX the "YY" of the type and macro
# names (YYSTYPE, YYDEBUG, YYEOF...).  api.prefix sets all three; the name
# prefix of -p and %name-prefix only the first.  They expand to the
# muscles each time, so that a value is never read back as m4 text.
q4_percent_define_ifdef([api.prefix],
[m4_define([q4_api_prefix], [q4_percent_define_get([api.prefix])])
m4_define([q4_api_type_prefix], [q4_percent_define_get([api.prefix])])
m4_define([q4_api_PREFIX], [m4_toupper(q4_percent_define_get([api.prefix]))])],
[m4_define([q4_api_prefix], [q4_get_or([prefix], [yy])])
m4_define([q4_api_type_prefix], [yy])
m4_define([q4_api_PREFIX], [YY])])


## Parameters.  A list muscle of pairs, each [[DECLARATION]], [[NAME]].

# q4_params_decl(LIST): "DECL1, DECL2" from the pairs of LIST.
m4_define([q4_params_decl], [q4_map_sep_pairs([_q4_pair_decl], [[, ]], $1)])
# q4_params_call(LIST): "NAME1, NAME2".
m4_define([q4_params_call], [q4_map_sep_pairs([_q4_pair_name], [[, ]], $1)])
# q4_params_use(LIST): "YYUSE (NAME1); YYUSE (NAME2);" for unused ones.
m4_define([q4_params_use], [q4_map_sep_pairs([_q4_pair_use], [], $1)])
m4_define([_q4_pair_use], [[YYUSE ($2); ]])

# The parse parameters and the lex parameters, as declarations and as
# arguments; each one also with a ", " in front when not empty
# ("_comma"), for lists that have earlier elements.
m4_define([q4_parse_param_decl],
[q4_ifset([parse_param], [q4_params_decl(q4_get([parse_param]))])])
m4_define([q4_parse_param_call],
[q4_ifset([parse_param], [q4_params_call(q4_get([parse_param]))])])
m4_define([q4_parse_param_use],
[q4_ifset([parse_param], [q4_params_use(q4_get([parse_param]))])])
m4_define([q4_parse_param_decl_comma],
[q4_ifset([parse_param], [[, ]q4_parse_param_decl[]])])
m4_define([q4_parse_param_call_comma],
[q4_ifset([parse_param], [[, ]q4_parse_param_call[]])])
m4_define([q4_lex_param_call],
[q4_ifset([lex_param], [q4_params_call(q4_get([lex_param]))])])

# q4_yyparse_params: the parameter list of yyparse.
m4_define([q4_yyparse_params],
[q4_ifset([parse_param], [q4_parse_param_decl], [[void]])])

# q4_yylex_call: the call of the scanner.
m4_define([q4_yylex_call],
[[yylex (]q4_pure_if([[&yylval]q4_locations_if([[, &yylloc]])q4_ifset([lex_param], [[, ]])])q4_lex_param_call[)]])

# q4_yyerror_args: the arguments of yyerror before the message.  A pure
# parser with locations passes the location first, with api.pure "full"
# always, otherwise (%pure-parser, api.pure true) only when it also has
# parse parameters.
m4_define([q4_yyerror_args],
[q4_pure_if([q4_locations_if([m4_if(q4_percent_define_get([api.pure]), [full],
                                    [[&yylloc, ]],
                                    [q4_ifset([parse_param], [[&yylloc, ]])])])])m4_dnl
q4_ifset([parse_param], [q4_parse_param_call[, ]])])


## Code translation: the macros that the translated actions call.

# q4_lhs_value([TYPE]), q4_rhs_value(LENGTH, POSITION, [TYPE]): the values
# of the left-hand side and of a right-hand-side symbol of a rule.
m4_define([q4_lhs_value], [(yyval[]m4_ifval([$1], [.$1]))])
m4_define([q4_rhs_value],
[(yyvsp@{m4_eval([$2 - $1])@}m4_ifval([$3], [.$3]))])

# q4_lhs_location, q4_rhs_location(LENGTH, POSITION): their locations.
m4_define([q4_lhs_location], [(yyloc)])
m4_define([q4_rhs_location], [(yylsp@{m4_eval([$2 - $1])@})])

# q4_case(NUMBER, ACTION): one rule's action in the switch of yyparse.
m4_define([q4_case],
[[  case $1:
]$2[
]q4_output_syncline[    break;
]])


## Table helpers.

# q4_int_type(MIN, MAX): the smallest integer type that holds both.
m4_define([q4_int_type],
[m4_if(m4_eval([0 <= $1 && $2 <= 255]), 1, [yytype_uint8],
       m4_eval([-128 <= $1 && $2 <= 127]), 1, [yytype_int8],
       m4_eval([0 <= $1 && $2 <= 65535]), 1, [yytype_uint16],
       m4_eval([-32768 <= $1 && $2 <= 32767]), 1, [yytype_int16],
       [int])])

# q4_table_type(TABLE): the element type of the table muscle TABLE.
m4_define([q4_table_type],
[q4_int_type(q4_get([$1_min]), q4_get([$1_max]))])

# q4_c_table(NAME, TABLE): the static array yyNAME, from the
# table muscle TABLE.
m4_define([q4_c_table],
[[static const ]q4_table_type([$2])[ yy$1@{@} =
{
  ]q4_get([$2])[
};
]])


## Symbols.

# _q4_symbol_code_case(NUMBER, KIND): one case of q4_symbol_code_cases.
m4_define([_q4_symbol_code_case],
[m4_pushdef([_q4_symbol_member],
            q4_symbol_if([$1], [has_type], [m4_dquote([.]q4_symbol([$1], [type]))]))m4_dnl
[    case $1:
]q4_syncline(q4_symbol([$1], [$2_line]),
             [q4_c_string(q4_symbol([$1], [$2_file]))])[
      ]q4_symbol([$1], [$2])[
]q4_output_syncline[      break;
]m4_popdef([_q4_symbol_member])])

# q4_token_definitions(FORMAT-MACRO, SEPARATOR, [PREDEFINED]):
# FORMAT-MACRO(NAME, NUMBER) for every token with an identifier, with
# SEPARATOR between two of them.  With PREDEFINED, first those of the
# codes that every parser has (_q4_predefined_tokens).
m4_define([q4_token_definitions],
[m4_pushdef([_q4_sep], [])m4_ifval([$3], [_q4_predefined_tokens([$1], [$2])])m4_dnl
m4_for([q4_sym], 0, q4_last_symbol,
  [q4_symbol_if(q4_sym, [is_token],
    [q4_symbol_if(q4_sym, [has_id],
      [_q4_token_definition([$1], [$2], q4_token_prefix[]q4_symbol(q4_sym, [id]),
                            q4_symbol(q4_sym, [user_number]))])])])m4_popdef([_q4_sep])])
m4_define([_q4_token_definition],
[_q4_sep[]m4_define([_q4_sep], [$2])$1([$3], [$4])])
m4_define([_q4_token_enumerator], [[    $1 = $2]])
m4_define([_q4_token_define], [[#define $1 $2]])

# _q4_predefined_tokens(FORMAT-MACRO, SEPARATOR): YYEMPTY (no
# look-ahead), YYEOF (the end of the input), YYERRCODE and YYUNDEF (the
# codes of the error token and of undefined tokens), each unless a token
# of the grammar has that name.
m4_define([_q4_predefined_tokens],
[q4_token_definitions([_q4_mark_token_name], [])m4_dnl
_q4_predefined_token([$1], [$2], [EMPTY], [-2])m4_dnl
_q4_predefined_token([$1], [$2], [EOF], [0])m4_dnl
_q4_predefined_token([$1], [$2], [ERRCODE], q4_symbol(1, [user_number]))m4_dnl
_q4_predefined_token([$1], [$2], [UNDEF], q4_symbol(2, [user_number]))])
m4_define([_q4_mark_token_name], [m4_define([_q4_token_name($1)])])
m4_define([_q4_predefined_token],
[m4_ifdef([_q4_token_name(]q4_api_PREFIX[$3)], [],
          [_q4_token_definition([$1], [$2], q4_api_PREFIX[$3], [$4])])])


## The declarations shared by the parser and its header.

# q4_header_guard: the macro that guards the header's declarations.
m4_define([q4_header_guard],
[q4_api_PREFIX[_]q4_c_identifier(q4_get([spec_defines_file]))[_INCLUDED]])

m4_define([q4_shared_declarations],
[[#ifndef ]q4_header_guard[
# define ]q4_header_guard[

/* Debug traces.  */
#ifndef ]q4_api_PREFIX[DEBUG
]m4_if(q4_api_PREFIX, [YY],
[[# define YYDEBUG ]q4_parse_trace_flag],
[[# if defined YYDEBUG
#  if YYDEBUG
#   define ]q4_api_PREFIX[DEBUG 1
#  else
#   define ]q4_api_PREFIX[DEBUG 0
#  endif
# else
#  define ]q4_api_PREFIX[DEBUG ]q4_parse_trace_flag[
# endif]])[
#endif
#if ]q4_api_PREFIX[DEBUG
extern int ]q4_api_prefix[debug;
#endif

]q4_percent_code([requires])[
/* Token kinds.  */
#ifndef ]q4_api_PREFIX[TOKENTYPE
# define ]q4_api_PREFIX[TOKENTYPE
enum ]q4_api_type_prefix[tokentype
{
]q4_token_definitions([_q4_token_enumerator], [[,
]], [predefined])[
};
#endif
]q4_flag_if([yacc], [[
/* Token names as macros.  */
]q4_token_definitions([_q4_token_define], [[
]])[
]])[
/* Semantic values.  */
#if ! defined ]q4_api_PREFIX[STYPE && ! defined ]q4_api_PREFIX[STYPE_IS_DECLARED
]q4_ifset([union_members],
[[typedef union ]q4_union_tag[ ]q4_api_PREFIX[STYPE;
union ]q4_union_tag[
{
]q4_get([union_members])q4_output_syncline[};
]],
[[typedef ]m4_ifdef([_q4_value_type],
                    [q4_percent_define_get([api.value.type])], [[int]])[ ]q4_api_PREFIX[STYPE;
]])[# define ]q4_api_PREFIX[STYPE_IS_TRIVIAL 1
# define ]q4_api_PREFIX[STYPE_IS_DECLARED 1
#endif
]q4_locations_if([[
/* Locations.  */
#if ! defined ]q4_api_PREFIX[LTYPE && ! defined ]q4_api_PREFIX[LTYPE_IS_DECLARED
]q4_percent_define_ifdef([api.location.type],
[[typedef ]q4_percent_define_get([api.location.type])[ ]q4_api_PREFIX[LTYPE;
]],
[[typedef struct ]q4_api_PREFIX[LTYPE ]q4_api_PREFIX[LTYPE;
struct ]q4_api_PREFIX[LTYPE
{
  int first_line;
  int first_column;
  int last_line;
  int last_column;
};
# define ]q4_api_PREFIX[LTYPE_IS_TRIVIAL 1
]])[# define ]q4_api_PREFIX[LTYPE_IS_DECLARED 1
#endif
]])q4_pure_if([], [[
extern ]q4_api_PREFIX[STYPE ]q4_api_prefix[lval;
]q4_locations_if([[extern ]q4_api_PREFIX[LTYPE ]q4_api_prefix[lloc;
]])])[
int ]q4_api_prefix[parse (]q4_yyparse_params[);

]q4_percent_code([provides])[
#endif
]])

# q4_union_tag: the tag of the union of semantic values.
m4_define([q4_union_tag],
[m4_ifdef([q4_union_name],
          [m4_pushdef([q4_syncline])m4_translit(m4_dquote(q4_get([union_name])), [
 ])m4_popdef([q4_syncline])],
          [q4_api_PREFIX[STYPE]])])


## Output.

m4_divert_push(0)m4_dnl
[@output(]q4_get([parser_file_name])[@)@
/* A parser generated by quarn ]q4_get([version])[.  */

]q4_percent_code([top])[
/* Identification.  */
#define YYQUARN 1
#define YYQUARN_VERSION "]q4_get([version])["
#define YYSKELETON_NAME "c-skel.m4"
#define YYPURE ]q4_pure_if([1], [0])[
#define YYPUSH 0
#define YYPULL 1
]m4_if(q4_api_PREFIX, [YY], [],
[[
/* The type names.  */
#define YYSTYPE ]q4_api_PREFIX[STYPE
]q4_locations_if([[#define YYLTYPE ]q4_api_PREFIX[LTYPE
]])])m4_if(q4_api_prefix, [yy], [],
[[
/* The external names.  */
#define yyparse ]q4_api_prefix[parse
#define yylex ]q4_api_prefix[lex
#define yyerror ]q4_api_prefix[error
#define yydebug ]q4_api_prefix[debug
#define yynerrs ]q4_api_prefix[nerrs
]q4_pure_if([], [[#define yylval ]q4_api_prefix[lval
#define yychar ]q4_api_prefix[char
]q4_locations_if([[#define yylloc ]q4_api_prefix[lloc
]])])])[
]q4_user_code([pre_prologue])[
]q4_yy_nullptr[
/* Messages that name the unexpected and the expected tokens.  */
#ifdef YYERROR_VERBOSE
# undef YYERROR_VERBOSE
# define YYERROR_VERBOSE 1
#else
# define YYERROR_VERBOSE ]q4_error_verbose_flag[
#endif

/* The table of token names, also without traces.  */
#ifndef YYTOKEN_TABLE
# define YYTOKEN_TABLE ]q4_flag_if([token_table], [1], [0])[
#endif

]q4_shared_declarations[
]q4_user_code([post_prologue])q4_percent_code([])[
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

typedef unsigned char yytype_uint8;
typedef signed char yytype_int8;
typedef unsigned short yytype_uint16;
typedef short yytype_int16;

#ifndef YYSIZE_T
# define YYSIZE_T size_t
#endif
#define YYSIZE_MAXIMUM ((YYSIZE_T) -1)

#ifndef YY_
# if defined YYENABLE_NLS && YYENABLE_NLS
#  if ENABLE_NLS
#   include <libintl.h>
#   define YY_(Msgid) dgettext ("quarn-runtime", Msgid)
#  endif
# endif
# ifndef YY_
#  define YY_(Msgid) Msgid
# endif
#endif

/* Suppress warnings about values that some code never reads.  */
#define YYUSE(E) ((void) (E))

#ifndef YYMALLOC
# define YYMALLOC malloc
#endif
#ifndef YYFREE
# define YYFREE free
#endif

/* The stacks start with room for YYINITDEPTH entries and grow, by
   doubling, to at most YYMAXDEPTH.  */
#ifndef YYINITDEPTH
# define YYINITDEPTH 200
#endif
#ifndef YYMAXDEPTH
# define YYMAXDEPTH 10000
#endif

/* The state at which the parser accepts.  */
#define YYFINAL ]q4_get([final_state_number])[
/* The last index of yytable and yycheck.  */
#define YYLAST ]q4_get([last])[
/* Numbers of tokens, nonterminals, rules and states.  */
#define YYNTOKENS ]q4_get([tokens_number])[
#define YYNNTS ]q4_get([nterms_number])[
#define YYNRULES ]q4_get([rules_number])[
#define YYNSTATES ]q4_get([states_number])[

/* Symbol numbers of the error token and of unknown tokens; the largest
   token code.  */
#define YYTERROR 1
#define YYUNDEFTOK ]q4_get([undef_token_number])[
#define YYMAXUTOK ]q4_get([user_token_number_max])[

/* The symbol number of a token code from yylex.  */
#define YYTRANSLATE(YYX) \
  ((unsigned int) (YYX) <= YYMAXUTOK ? yytranslate@{YYX@} : YYUNDEFTOK)

/* State numbers.  */
typedef ]q4_int_type(0, q4_get([states_number]))[ yy_state_t;

/* The symbol number of each token code.  */
]q4_c_table([translate], [translate])[
#if ]q4_api_PREFIX[DEBUG
/* The grammar line of each rule.  */
]q4_c_table([rline], [rline])[#endif

#if ]q4_api_PREFIX[DEBUG || YYERROR_VERBOSE || YYTOKEN_TABLE
/* The name of each symbol, by symbol number.  */
static const char *const yytname@{@} =
{
  ]q4_get([tname])[ YY_NULLPTR
};
#endif

#define YYPACT_NINF ]q4_get([pact_ninf])[
#define yypact_value_is_default(Yystate) ((Yystate) == YYPACT_NINF)
#define YYTABLE_NINF ]q4_get([table_ninf])[
]m4_if(q4_get([table_min]), q4_get([table_ninf]),
[[#define yytable_value_is_error(Yyvalue) ((Yyvalue) == YYTABLE_NINF)]],
[[/* No entry of yytable is an error.  */
#define yytable_value_is_error(Yyvalue) 0]])[

/* Per state: where its actions start in yytable, YYPACT_NINF when the
   state acts without a look-ahead.  */
]q4_c_table([pact], [pact])[
/* Per state: the default reduction's rule number plus one, 0 for a
   syntax error.  */
]q4_c_table([defact], [defact])[
/* Per nonterminal: where its gotos start in yytable.  */
]q4_c_table([pgoto], [pgoto])[
/* Per nonterminal: the default goto.  */
]q4_c_table([defgoto], [defgoto])[
/* The packed actions and gotos: a positive entry shifts to that state, a
   negative one reduces by the rule of that number minus one counted
   backwards, YYTABLE_NINF is a syntax error.  */
]q4_c_table([table], [table])[
/* The token or state that owns each slot of yytable.  */
]q4_c_table([check], [check])[
/* The symbol that gives each state its name.  */
]q4_c_table([stos], [stos])[
/* Per rule: its left-hand side and the length of its right-hand side.  */
]q4_c_table([r1], [r1])[
]q4_c_table([r2], [r2])[
]m4_if(q4_api_PREFIX, [YY], [],
[[/* No look-ahead, and the end of the input.  */
#define YYEMPTY (-2)
#define YYEOF 0
]])[
#define yyerrok (yyerrstatus = 0)
#define yyclearin (yychar = YYEMPTY)
#define YYACCEPT goto yyacceptlab
#define YYABORT goto yyabortlab
#define YYERROR goto yyerrorlab
#define YYRECOVERING() (!!yyerrstatus)

#define YYBACKUP(Token, Value)                                          \
  do                                                                    \
    if (yychar == YYEMPTY)                                              \
      {                                                                 \
        yychar = (Token);                                               \
        yylval = (Value);                                               \
        YYPOPSTACK (yylen);                                             \
        yystate = *yyssp;                                               \
        goto yybackup;                                                  \
      }                                                                 \
    else                                                                \
      {                                                                 \
        yyerror (]q4_yyerror_args[YY_("syntax error: cannot back up")); \
        YYERROR;                                                        \
      }                                                                 \
  while (0)
]q4_locations_if([[
/* The location of a rule from those of its N right-hand-side symbols,
   RHS@{1@} to RHS@{N@}; with none, the empty location at the end of
   RHS@{0@}.  */
#ifndef YYLLOC_DEFAULT
# define YYLLOC_DEFAULT(Current, Rhs, N)                                \
    do                                                                  \
      if (N)                                                            \
        {                                                               \
          (Current).first_line   = YYRHSLOC (Rhs, 1).first_line;        \
          (Current).first_column = YYRHSLOC (Rhs, 1).first_column;      \
          (Current).last_line    = YYRHSLOC (Rhs, N).last_line;         \
          (Current).last_column  = YYRHSLOC (Rhs, N).last_column;       \
        }                                                               \
      else                                                              \
        {                                                               \
          (Current).first_line   = (Current).last_line   =              \
            YYRHSLOC (Rhs, 0).last_line;                                \
          (Current).first_column = (Current).last_column =              \
            YYRHSLOC (Rhs, 0).last_column;                              \
        }                                                               \
    while (0)
#endif
#define YYRHSLOC(Rhs, K) ((Rhs)@{K@})

#ifndef YY_LOCATION_PRINT
# define YY_LOCATION_PRINT(File, Loc)                   \
    YYFPRINTF (File, "%d.%d-%d.%d",                     \
               (Loc).first_line, (Loc).first_column,    \
               (Loc).last_line, (Loc).last_column)
#endif
]])[
#if ]q4_api_PREFIX[DEBUG
# ifndef YYFPRINTF
#  include <stdio.h>
#  define YYFPRINTF fprintf
# endif

# define YYDPRINTF(Args)                        \
  do {                                          \
    if (yydebug)                                \
      YYFPRINTF Args;                           \
  } while (0)

/* Print the value of a symbol through its %printer.  */
static void
yy_symbol_value_print (FILE *yyoutput, int yytype,
                       YYSTYPE const *yyvaluep]q4_locations_if([[,
                       YYLTYPE const *yylocationp]])q4_parse_param_decl_comma[)
{
  FILE *yyo = yyoutput;
  YYUSE (yyo);
  YYUSE (yytype);
  ]q4_locations_if([[YYUSE (yylocationp);
  ]])q4_parse_param_use[
  if (!yyvaluep)
    return;
  switch (yytype)
    {
]q4_symbol_code_cases([printer])[    default:
      break;
    }
}

/* Print a symbol: its kind, name, location and value.  */
static void
yy_symbol_print (FILE *yyoutput, int yytype,
                 YYSTYPE const *yyvaluep]q4_locations_if([[,
                 YYLTYPE const *yylocationp]])q4_parse_param_decl_comma[)
{
  YYFPRINTF (yyoutput, "%s %s (",
             yytype < YYNTOKENS ? "token" : "nterm", yytname@{yytype@});
]q4_locations_if([[  YY_LOCATION_PRINT (yyoutput, *yylocationp);
  YYFPRINTF (yyoutput, ": ");
]])[  yy_symbol_value_print (yyoutput, yytype, yyvaluep]q4_locations_if([[,
                         yylocationp]])q4_parse_param_call_comma[);
  YYFPRINTF (yyoutput, ")");
}

# define YY_SYMBOL_PRINT(Title, Type, Value, Location)                  \
  do {                                                                  \
    if (yydebug)                                                        \
      {                                                                 \
        YYFPRINTF (stderr, "%s ", Title);                               \
        yy_symbol_print (stderr, Type, Value]q4_locations_if([[, Location]])q4_parse_param_call_comma[); \
        YYFPRINTF (stderr, "\n");                                       \
      }                                                                 \
  } while (0)

/* Print the states of the stack from YYBOTTOM up to YYTOP.  */
static void
yy_stack_print (yy_state_t *yybottom, yy_state_t *yytop)
{
  YYFPRINTF (stderr, "Stack now");
  for (; yybottom <= yytop; yybottom++)
    YYFPRINTF (stderr, " %d", *yybottom);
  YYFPRINTF (stderr, "\n");
}

# define YY_STACK_PRINT(Bottom, Top)                            \
  do {                                                          \
    if (yydebug)                                                \
      yy_stack_print ((Bottom), (Top));                         \
  } while (0)

/* Print the rule about to be reduced and its right-hand side.  */
static void
yy_reduce_print (yy_state_t *yyssp, YYSTYPE *yyvsp]q4_locations_if([[,
                 YYLTYPE *yylsp]])[, int yyrule]q4_parse_param_decl_comma[)
{
  int yynrhs = yyr2@{yyrule@};
  int yyi;
  YYFPRINTF (stderr, "Reducing stack by rule %d (line %lu):\n",
             yyrule - 1, (unsigned long) yyrline@{yyrule@});
  for (yyi = 0; yyi < yynrhs; yyi++)
    {
      YYFPRINTF (stderr, "   $%d = ", yyi + 1);
      yy_symbol_print (stderr, yystos@{yyssp@{yyi + 1 - yynrhs@}@},
                       &yyvsp@{yyi + 1 - yynrhs@}]q4_locations_if([[,
                       &yylsp@{yyi + 1 - yynrhs@}]])q4_parse_param_call_comma[);
      YYFPRINTF (stderr, "\n");
    }
}

# define YY_REDUCE_PRINT(Rule)                                          \
  do {                                                                  \
    if (yydebug)                                                        \
      yy_reduce_print (yyssp, yyvsp]q4_locations_if([[, yylsp]])[, Rule]q4_parse_param_call_comma[); \
  } while (0)

/* Nonzero turns the traces on.  */
int yydebug;
#else
# define YYDPRINTF(Args)
# define YY_SYMBOL_PRINT(Title, Type, Value, Location)
# define YY_STACK_PRINT(Bottom, Top)
# define YY_REDUCE_PRINT(Rule)
#endif

/* Move a stack of YYUSED elements of YYELTSIZE bytes to new storage of
   YYSIZE elements, releasing the old storage unless it is YYINITIAL.
   Null when no storage can be had; the stack is then unchanged.  */
static void *
yystack_relocate (void *yystack, void const *yyinitial, YYSIZE_T yyeltsize,
                  YYSIZE_T yyused, YYSIZE_T yysize)
{
  void *yynew = YYMALLOC (yyeltsize * yysize);
  if (yynew)
    {
      memcpy (yynew, yystack, yyeltsize * yyused);
      if (yystack != yyinitial)
        YYFREE (yystack);
    }
  return yynew;
}
]q4_lac_if([[
/* Look-ahead correction.  */
#ifndef YYLAC_INITDEPTH
# define YYLAC_INITDEPTH 20
#endif

/* Double the scratch stack *YYES of *YYES_CAPACITY states (YYESA at
   first), up to YYMAXDEPTH; nonzero when it cannot grow.  */
static int
yy_lac_grow (yy_state_t *yyesa, yy_state_t **yyes, YYSIZE_T *yyes_capacity)
{
  YYSIZE_T yynew = 2 * *yyes_capacity;
  void *yyp;
  if (YYMAXDEPTH <= *yyes_capacity)
    {
      YYDPRINTF ((stderr, "%smax size exceeded%s", " (", ")"));
      return 1;
    }
  if (YYMAXDEPTH < yynew)
    yynew = YYMAXDEPTH;
  yyp = yystack_relocate (*yyes, yyesa, sizeof **yyes, *yyes_capacity, yynew);
  if (!yyp)
    {
      YYDPRINTF ((stderr, "%srealloc failed%s", " (", ")"));
      return 1;
    }
  *yyes = (yy_state_t *) yyp;
  *yyes_capacity = yynew;
  return 0;
}

/* Check YYTOKEN as a look-ahead in the state at YYSSP: run the parser's
   reductions on a simulated stack, the real one up to YYBASE with the
   scratch states of *YYES above it, until the token would be shifted
   (0) or meets an error (1); 2 when the scratch stack cannot grow.  No
   action runs.  */
static int
yy_lac (yy_state_t *yyesa, yy_state_t **yyes, YYSIZE_T *yyes_capacity,
        yy_state_t *yyssp, int yytoken)
{
  yy_state_t *yybase = yyssp;
  YYSIZE_T yyn = 0;
  YYDPRINTF ((stderr, "LAC: checking lookahead %s:", yytname@{yytoken@}));
  if (yytoken == YYUNDEFTOK)
    {
      YYDPRINTF ((stderr, " Always Err\n"));
      return 1;
    }
  for (;;)
    {
      int yystate = yyn ? (*yyes)@{yyn - 1@} : *yybase;
      int yyi = yypact@{yystate@};
      int yyrule;
      YYSIZE_T yylen;
      if (yypact_value_is_default (yyi)
          || (yyi += yytoken) < 0 || YYLAST < yyi || yycheck@{yyi@} != yytoken)
        yyrule = yydefact@{yystate@};
      else if (yytable_value_is_error (yytable@{yyi@}))
        yyrule = 0;
      else if (0 < yytable@{yyi@})
        {
          YYDPRINTF ((stderr, " S%d\n", yytable@{yyi@}));
          return 0;
        }
      else
        yyrule = -yytable@{yyi@};
      if (yyrule == 0)
        {
          YYDPRINTF ((stderr, " Err\n"));
          return 1;
        }

      /* Pop the right-hand side, from the scratch states first.  */
      YYDPRINTF ((stderr, " R%d", yyrule - 1));
      yylen = yyr2@{yyrule@};
      if (yylen <= yyn)
        yyn -= yylen;
      else
        {
          yybase -= yylen - yyn;
          yyn = 0;
        }

      /* Push the goto on the left-hand side.  */
      yystate = yyn ? (*yyes)@{yyn - 1@} : *yybase;
      {
        int yylhs = yyr1@{yyrule@} - YYNTOKENS;
        int yyg = yypgoto@{yylhs@} + yystate;
        if (0 <= yyg && yyg <= YYLAST && yycheck@{yyg@} == yystate)
          yystate = yytable@{yyg@};
        else
          yystate = yydefgoto@{yylhs@};
      }
      if (yyn == *yyes_capacity && yy_lac_grow (yyesa, yyes, yyes_capacity))
        {
          YYDPRINTF ((stderr, "\n"));
          return 2;
        }
      (*yyes)@{yyn++@} = (yy_state_t) yystate;
      YYDPRINTF ((stderr, " G%d", yystate));
    }
}
]])[
#if YYERROR_VERBOSE
/* The length of YYSTR.  */
static YYSIZE_T
yystrlen (const char *yystr)
{
  YYSIZE_T yylen;
  for (yylen = 0; yystr@{yylen@}; yylen++)
    continue;
  return yylen;
}

/* Copy YYSRC to YYDEST; the address of the NUL at its end.  */
static char *
yystpcpy (char *yydest, const char *yysrc)
{
  char *yyd = yydest;
  const char *yys = yysrc;
  while ((*yyd++ = *yys++) != '\0')
    continue;
  return yyd - 1;
}

/* A token name for messages: the name without its double quotes when it
   has them and holds no apostrophe, comma or backslash escape other than
   a doubled backslash.  Writes it to YYRES when not null; returns its
   length.  */
static YYSIZE_T
yytnamerr (char *yyres, const char *yystr)
{
  if (*yystr == '"')
    {
      YYSIZE_T yyn = 0;
      char const *yyp = yystr;
      for (;;)
        switch (*++yyp)
          {
          case '\'':
          case ',':
          case '\0':
            goto do_not_strip_quotes;
          case '\\':
            if (*++yyp != '\\')
              goto do_not_strip_quotes;
            if (yyres)
              yyres@{yyn@} = *yyp;
            yyn++;
            break;
          case '"':
            if (yyres)
              yyres@{yyn@} = '\0';
            return yyn;
          default:
            if (yyres)
              yyres@{yyn@} = *yyp;
            yyn++;
            break;
          }
    do_not_strip_quotes: ;
    }
  if (! yyres)
    return yystrlen (yystr);
  return (YYSIZE_T) (yystpcpy (yyres, yystr) - yyres);
}

/* Build in *YYMSG, of *YYMSG_ALLOC bytes, the message of a syntax error
   on YYTOKEN in the state at YYSSP: the unexpected token and, when there
   are at most four, the tokens that the state expects.  Returns 0 on
   success; 1 when the buffer is too small, with *YYMSG_ALLOC set to the
   size needed (or to YYSIZE_MAXIMUM when it cannot be represented); 2
   when the size overflows]q4_lac_if([[ or the look-ahead check runs out of
   memory]])[.  */
static int
yysyntax_error (YYSIZE_T *yymsg_alloc, char **yymsg,
                yy_state_t *yyssp, int yytoken]q4_lac_if([[,
                yy_state_t *yyesa, yy_state_t **yyes, YYSIZE_T *yyes_capacity]])[)
{
  enum { YYARGS_MAXIMUM = 5 };
  char const *yyarg@{YYARGS_MAXIMUM@};
  int yycount = 0;
  YYSIZE_T yysize = 0;
  char const *yyformat = YY_NULLPTR;

  if (yytoken != YYEMPTY)
    {
      int yyn = yypact@{*yyssp@};
      yyarg@{yycount++@} = yytname@{yytoken@};
]q4_lac_if([[      YYDPRINTF ((stderr, "Constructing syntax error message\n"));
      if (!yypact_value_is_default (yyn))
        {
          /* The tokens that the look-ahead check accepts.  */
          int yyx;
          for (yyx = 0; yyx < YYNTOKENS; ++yyx)
            if (yyx != YYTERROR && yyx != YYUNDEFTOK)
              {
                int yystatus = yy_lac (yyesa, yyes, yyes_capacity, yyssp, yyx);
                if (yystatus == 2)
                  return 2;
                if (yystatus == 1)
                  continue;
                if (yycount == YYARGS_MAXIMUM)
                  {
                    yycount = 1;
                    break;
                  }
                yyarg@{yycount++@} = yytname@{yyx@};
              }
        }
#if ]q4_api_PREFIX[DEBUG
      else if (yydebug)
        YYFPRINTF (stderr, "No expected tokens.\n");
#endif
]], [[      if (!yypact_value_is_default (yyn))
        {
          /* The tokens with an action of their own in the state's row.  */
          int yyxbegin = yyn < 0 ? -yyn : 0;
          int yychecklim = YYLAST - yyn + 1;
          int yyxend = yychecklim < YYNTOKENS ? yychecklim : YYNTOKENS;
          int yyx;
          for (yyx = yyxbegin; yyx < yyxend; ++yyx)
            if (yycheck@{yyx + yyn@} == yyx && yyx != YYTERROR
                && !yytable_value_is_error (yytable@{yyx + yyn@}))
              {
                if (yycount == YYARGS_MAXIMUM)
                  {
                    yycount = 1;
                    break;
                  }
                yyarg@{yycount++@} = yytname@{yyx@};
              }
        }
]])[    }

  switch (yycount)
    {
    default:
    case 0:
      yyformat = YY_("syntax error");
      break;
    case 1:
      yyformat = YY_("syntax error, unexpected %s");
      break;
    case 2:
      yyformat = YY_("syntax error, unexpected %s, expecting %s");
      break;
    case 3:
      yyformat = YY_("syntax error, unexpected %s, expecting %s or %s");
      break;
    case 4:
      yyformat = YY_("syntax error, unexpected %s, expecting %s or %s or %s");
      break;
    case 5:
      yyformat = YY_("syntax error, unexpected %s, expecting %s or %s or %s or %s");
      break;
    }

  /* The size of the message: the format without its "%s", the names, and
     the NUL.  */
  {
    int yyi;
    yysize = yystrlen (yyformat) - 2 * (YYSIZE_T) yycount + 1;
    for (yyi = 0; yyi < yycount; ++yyi)
      {
        YYSIZE_T yysize1 = yysize + yytnamerr (YY_NULLPTR, yyarg@{yyi@});
        if (yysize1 < yysize)
          return 2;
        yysize = yysize1;
      }
  }

  if (*yymsg_alloc < yysize)
    {
      *yymsg_alloc = 2 * yysize;
      if (*yymsg_alloc < yysize)
        *yymsg_alloc = YYSIZE_MAXIMUM;
      return 1;
    }

  {
    char *yyp = *yymsg;
    int yyi = 0;
    while ((*yyp = *yyformat) != '\0')
      if (*yyp == '%' && yyformat@{1@} == 's' && yyi < yycount)
        {
          yyp += yytnamerr (yyp, yyarg@{yyi++@});
          yyformat += 2;
        }
      else
        {
          yyp++;
          yyformat++;
        }
  }
  return 0;
}
#endif

/* Release the value of a symbol that the parser discards, through its
   %destructor; YYMSG names the occasion in the traces.  */
static void
yydestruct (const char *yymsg, int yytype, YYSTYPE *yyvaluep]q4_locations_if([[,
            YYLTYPE *yylocationp]])q4_parse_param_decl_comma[)
{
  YYUSE (yyvaluep);
  ]q4_locations_if([[YYUSE (yylocationp);
  ]])q4_parse_param_use[
  if (!yymsg)
    yymsg = "Deleting";
  YY_SYMBOL_PRINT (yymsg, yytype, yyvaluep, yylocationp);
  switch (yytype)
    {
]q4_symbol_code_cases([destructor])[    default:
      break;
    }
}

]q4_pure_if([], [[
/* The look-ahead token and its value]q4_locations_if([[ and location]])[.  */
int yychar;
YYSTYPE yylval;
]q4_locations_if([[YYLTYPE yylloc;
]])[/* The number of syntax errors so far.  */
int yynerrs;
]])[
/* Parse the tokens that yylex returns: 0 on success, 1 on a syntax error
   that recovery could not repair, 2 when memory runs out.  */
int
yyparse (]q4_yyparse_params[)
{
]q4_pure_if([[  /* The look-ahead token and its value]q4_locations_if([[ and location]])[.  */
  int yychar;
  static YYSTYPE yyval_default;
  YYSTYPE yylval = yyval_default;
]q4_locations_if([[  static YYLTYPE yyloc_default;
  YYLTYPE yylloc = yyloc_default;
]])[  /* The number of syntax errors so far.  */
  int yynerrs;
]])[
  /* The current state, and the tokens still to shift before a new syntax
     error is reported.  */
  int yystate;
  int yyerrstatus;

  /* The three stacks: states, values]q4_locations_if([[, locations]])[.  */
  yy_state_t yyssa@{YYINITDEPTH@};
  yy_state_t *yyss;
  yy_state_t *yyssp;
  YYSTYPE yyvsa@{YYINITDEPTH@};
  YYSTYPE *yyvs;
  YYSTYPE *yyvsp;
]q4_locations_if([[  YYLTYPE yylsa@{YYINITDEPTH@};
  YYLTYPE *yyls;
  YYLTYPE *yylsp;
  /* The locations that an error covers.  */
  YYLTYPE yyerror_range@{3@};
]])[  YYSIZE_T yystacksize;

  int yyn;
  int yyresult;
  /* The look-ahead as a symbol number.  */
  int yytoken;
  /* The value]q4_locations_if([[ and the location]])[ of the rule being reduced.  */
  YYSTYPE yyval;
]q4_locations_if([[  YYLTYPE yyloc;
]])[#if YYERROR_VERBOSE
  char yymsgbuf@{128@};
  char *yymsg = yymsgbuf;
  YYSIZE_T yymsg_alloc = sizeof yymsgbuf;
#endif
  /* The number of symbols to pop when the action of a rule is done.  */
  int yylen = 0;
]q4_lac_if([[  /* The scratch stack of the look-ahead check, and whether the current
     look-ahead passed it.  */
  yy_state_t yyesa@{YYLAC_INITDEPTH@};
  yy_state_t *yyes = yyesa;
  YYSIZE_T yyes_capacity = YYLAC_INITDEPTH;
  int yy_lac_established = 0;

/* Check the look-ahead before its first reduction.  */
#define YY_LAC_ESTABLISH                                                \
  do {                                                                  \
    if (!yy_lac_established)                                            \
      {                                                                 \
        YYDPRINTF ((stderr, "LAC: initial context established for %s\n", \
                    yytname@{yytoken@}));                                 \
        yy_lac_established = 1;                                         \
        switch (yy_lac (yyesa, &yyes, &yyes_capacity, yyssp, yytoken))  \
          {                                                             \
          case 2:                                                       \
            goto yyexhaustedlab;                                        \
          case 1:                                                       \
            goto yyerrlab;                                              \
          }                                                             \
      }                                                                 \
  } while (0)

/* Forget the check, for EVENT.  */
#define YY_LAC_DISCARD(Event)                                           \
  do {                                                                  \
    if (yy_lac_established)                                             \
      {                                                                 \
        YYDPRINTF ((stderr, "LAC: initial context discarded due to "    \
                    Event "\n"));                                       \
        yy_lac_established = 0;                                         \
      }                                                                 \
  } while (0)
]])[
#define YYPOPSTACK(N) (yyvsp -= (N), yyssp -= (N)]q4_locations_if([[, yylsp -= (N)]])[)

  yytoken = 0;
  yyss = yyssp = yyssa;
  yyvs = yyvsp = yyvsa;
]q4_locations_if([[  yyls = yylsp = yylsa;
]])[  yystacksize = YYINITDEPTH;

#if YYTOKEN_TABLE
  /* The names are there for the user's code, which may not read them.  */
  YYUSE (yytname);
#endif
  YYDPRINTF ((stderr, "Starting parse\n"));

  yystate = 0;
  yyerrstatus = 0;
  yynerrs = 0;
  yychar = YYEMPTY;
]q4_locations_if([[#if defined ]q4_api_PREFIX[LTYPE_IS_TRIVIAL && ]q4_api_PREFIX[LTYPE_IS_TRIVIAL
  yylloc.first_line = yylloc.last_line = 1;
  yylloc.first_column = yylloc.last_column = 1;
#endif
]])m4_ifdef([q4_initial_action],
[m4_pushdef([q4_dollar_dollar], [(yylval[]m4_ifval([$1], [.$1]))])m4_dnl
m4_pushdef([q4_at_dollar], [(yylloc)])m4_dnl
[  /* %initial-action.  */
  {
]q4_get([initial_action])q4_output_syncline[  }
]m4_popdef([q4_at_dollar])m4_popdef([q4_dollar_dollar])])[  *yyvsp = yylval;
]q4_locations_if([[  *yylsp = yylloc;
]])[  goto yysetstate;

/* Push a new state, which is in yystate.  */
yynewstate:
  yyssp++;

yysetstate:
  *yyssp = (yy_state_t) yystate;

  if (yyss + yystacksize - 1 <= yyssp)
    {
      /* Full: move the stacks to storage twice as large.  */
      YYSIZE_T yysize = (YYSIZE_T) (yyssp - yyss + 1);
      void *yynew;
      if (YYMAXDEPTH <= yystacksize)
        goto yyexhaustedlab;
      yystacksize *= 2;
      if (YYMAXDEPTH < yystacksize)
        yystacksize = YYMAXDEPTH;

      yynew = yystack_relocate (yyss, yyssa, sizeof *yyss, yysize, yystacksize);
      if (!yynew)
        goto yyexhaustedlab;
      yyss = (yy_state_t *) yynew;
      yyssp = yyss + yysize - 1;
      yynew = yystack_relocate (yyvs, yyvsa, sizeof *yyvs, yysize, yystacksize);
      if (!yynew)
        goto yyexhaustedlab;
      yyvs = (YYSTYPE *) yynew;
      yyvsp = yyvs + yysize - 1;
]q4_locations_if([[      yynew = yystack_relocate (yyls, yylsa, sizeof *yyls, yysize, yystacksize);
      if (!yynew)
        goto yyexhaustedlab;
      yyls = (YYLTYPE *) yynew;
      yylsp = yyls + yysize - 1;
]])[
      YYDPRINTF ((stderr, "Stack size increased to %lu\n",
                  (unsigned long) yystacksize));
    }

  YYDPRINTF ((stderr, "Entering state %d\n", yystate));

  if (yystate == YYFINAL)
    YYACCEPT;

  goto yybackup;

/* Act in the state: read a look-ahead when the action depends on it.  */
yybackup:
  yyn = yypact@{yystate@};
  if (yypact_value_is_default (yyn))
    goto yydefault;

  if (yychar == YYEMPTY)
    {
      YYDPRINTF ((stderr, "Reading a token: "));
      yychar = ]q4_yylex_call[;
    }

  if (yychar <= YYEOF)
    {
      yychar = yytoken = YYEOF;
      YYDPRINTF ((stderr, "Now at end of input.\n"));
    }
  else
    {
      yytoken = YYTRANSLATE (yychar);
      YY_SYMBOL_PRINT ("Next token is", yytoken, &yylval, &yylloc);
    }

  /* The token's own action, if it has one in this state.  */
  yyn += yytoken;
  if (yyn < 0 || YYLAST < yyn || yycheck@{yyn@} != yytoken)
    {
]q4_lac_if([[      YY_LAC_ESTABLISH;
]])[      goto yydefault;
    }
  yyn = yytable@{yyn@};
  if (yyn <= 0)
    {
      if (yytable_value_is_error (yyn))
        goto yyerrlab;
]q4_lac_if([[      YY_LAC_ESTABLISH;
]])[      yyn = -yyn;
      goto yyreduce;
    }

  /* Shift the look-ahead.  */
  if (yyerrstatus)
    yyerrstatus--;
  YY_SYMBOL_PRINT ("Shifting", yytoken, &yylval, &yylloc);
  yychar = YYEMPTY;
]q4_lac_if([[  YY_LAC_DISCARD ("shift");
]])[  yystate = yyn;
  *++yyvsp = yylval;
]q4_locations_if([[  *++yylsp = yylloc;
]])[  goto yynewstate;

/* The state's default action.  */
yydefault:
  yyn = yydefact@{yystate@};
  if (yyn == 0)
    goto yyerrlab;
  goto yyreduce;

/* Reduce by rule yyn (its number plus one).  */
yyreduce:
  yylen = yyr2@{yyn@};

  /* The default value is that of the first right-hand-side symbol (of
     the slot above the stack for an empty rule).  */
  yyval = yyvsp@{1 - yylen@};
]q4_locations_if([[  YYLLOC_DEFAULT (yyloc, (yylsp - yylen), yylen);
]])[  YY_REDUCE_PRINT (yyn);
]q4_lac_if([[  {
    /* An action that changes the look-ahead voids its check.  */
    int yychar_backup = yychar;
]])[  switch (yyn)
    {
]m4_ifdef([q4_actions], [q4_actions])[    default:
      break;
    }
]q4_lac_if([[    if (yychar_backup != yychar)
      YY_LAC_DISCARD ("yychar change");
  }
]])[  YY_SYMBOL_PRINT ("-> $$ =", yyr1@{yyn@}, &yyval, &yyloc);

  YYPOPSTACK (yylen);
  yylen = 0;
  YY_STACK_PRINT (yyss, yyssp);

  *++yyvsp = yyval;
]q4_locations_if([[  *++yylsp = yyloc;
]])[
  /* The goto of the uncovered state on the left-hand side.  */
  yyn = yyr1@{yyn@};
  yystate = yypgoto@{yyn - YYNTOKENS@} + *yyssp;
  if (0 <= yystate && yystate <= YYLAST && yycheck@{yystate@} == *yyssp)
    yystate = yytable@{yystate@};
  else
    yystate = yydefgoto@{yyn - YYNTOKENS@};
  goto yynewstate;

/* A syntax error: report it, unless recovery is still going on.  */
yyerrlab:
  yytoken = yychar == YYEMPTY ? YYEMPTY : YYTRANSLATE (yychar);
  if (!yyerrstatus)
    {
      ++yynerrs;
#if ! YYERROR_VERBOSE
      yyerror (]q4_yyerror_args[YY_("syntax error"));
#else
      {
        char const *yymsgp = YY_("syntax error");
        int yystatus = yysyntax_error (&yymsg_alloc, &yymsg, yyssp, yytoken]q4_lac_if([[,
                                       yyesa, &yyes, &yyes_capacity]])[);
        if (yystatus == 1)
          {
            if (yymsg != yymsgbuf)
              YYFREE (yymsg);
            yymsg = (char *) YYMALLOC (yymsg_alloc);
            if (yymsg)
              yystatus = yysyntax_error (&yymsg_alloc, &yymsg, yyssp, yytoken]q4_lac_if([[,
                                         yyesa, &yyes, &yyes_capacity]])[);
            else
              {
                yymsg = yymsgbuf;
                yymsg_alloc = sizeof yymsgbuf;
                yystatus = 2;
              }
          }
        if (yystatus == 0)
          yymsgp = yymsg;
        yyerror (]q4_yyerror_args[yymsgp);
        if (yystatus == 2)
          goto yyexhaustedlab;
      }
#endif
    }
]q4_locations_if([[  yyerror_range@{1@} = yylloc;
]])[
  if (yyerrstatus == 3)
    {
      /* No token was shifted since the last error: drop the look-ahead,
         and stop at the end of the input.  */
      if (yychar <= YYEOF)
        {
          if (yychar == YYEOF)
            YYABORT;
        }
      else
        {
          yydestruct ("Error: discarding", yytoken, &yylval]q4_locations_if([[, &yylloc]])q4_parse_param_call_comma[);
          yychar = YYEMPTY;
        }
    }
  goto yyerrlab1;

/* YYERROR in an action: pop its right-hand side.  */
yyerrorlab:
]q4_locations_if([[  yyerror_range@{1@} = yylsp@{1 - yylen@};
]])[  YYPOPSTACK (yylen);
  yylen = 0;
  YY_STACK_PRINT (yyss, yyssp);
  yystate = *yyssp;
  goto yyerrlab1;

/* Recovery: pop states until one shifts the error token, then shift it.  */
yyerrlab1:
  yyerrstatus = 3;
  for (;;)
    {
      yyn = yypact@{yystate@};
      if (!yypact_value_is_default (yyn))
        {
          yyn += YYTERROR;
          if (0 <= yyn && yyn <= YYLAST && yycheck@{yyn@} == YYTERROR)
            {
              yyn = yytable@{yyn@};
              if (0 < yyn)
                break;
            }
        }

      if (yyssp == yyss)
        YYABORT;
]q4_locations_if([[      yyerror_range@{1@} = *yylsp;
]])[      yydestruct ("Error: popping", yystos@{yystate@}, yyvsp]q4_locations_if([[, yylsp]])q4_parse_param_call_comma[);
      YYPOPSTACK (1);
      yystate = *yyssp;
      YY_STACK_PRINT (yyss, yyssp);
    }

]q4_lac_if([[  YY_LAC_DISCARD ("error recovery");
]])[  *++yyvsp = yylval;
]q4_locations_if([[  /* The symbol below the error token: where an empty error range
     lies.  */
  yyerror_range@{0@} = yylsp@{0@};
  yyerror_range@{2@} = yylloc;
  YYLLOC_DEFAULT (yyloc, yyerror_range, 2);
  *++yylsp = yyloc;
]])[  YY_SYMBOL_PRINT ("Shifting", yystos@{yyn@}, yyvsp, yylsp);
  yystate = yyn;
  goto yynewstate;

yyacceptlab:
  yyresult = 0;
  goto yyreturn;

yyabortlab:
  yyresult = 1;
  goto yyreturn;

yyexhaustedlab:
  yyerror (]q4_yyerror_args[YY_("memory exhausted"));
  yyresult = 2;
  goto yyreturn;

/* Discard the look-ahead and the stack, release the storage.  */
yyreturn:
  /* Keep compilers quiet about yyerrorlab when no action uses YYERROR.  */
  if (0)
    goto yyerrorlab;
  if (yychar != YYEMPTY)
    {
      yytoken = YYTRANSLATE (yychar);
      yydestruct ("Cleanup: discarding lookahead", yytoken, &yylval]q4_locations_if([[, &yylloc]])q4_parse_param_call_comma[);
    }
  YYPOPSTACK (yylen);
  YY_STACK_PRINT (yyss, yyssp);
  while (yyssp != yyss)
    {
      yydestruct ("Cleanup: popping", yystos@{*yyssp@}, yyvsp]q4_locations_if([[, yylsp]])q4_parse_param_call_comma[);
      YYPOPSTACK (1);
    }
  if (yyss != yyssa)
    YYFREE (yyss);
  if (yyvs != yyvsa)
    YYFREE (yyvs);
]q4_locations_if([[  if (yyls != yylsa)
    YYFREE (yyls);
]])q4_lac_if([[  if (yyes != yyesa)
    YYFREE (yyes);
]])[#if YYERROR_VERBOSE
  if (yymsg != yymsgbuf)
    YYFREE (yymsg);
#endif
  return yyresult;
}
]q4_user_code([epilogue])[]m4_dnl
q4_flag_if([defines],
[[@output(]q4_get([spec_defines_file])[@)@
/* The interface of a parser generated by quarn ]q4_get([version])[.  */

]q4_shared_declarations[]])
m4_divert_pop()m4_dnl
