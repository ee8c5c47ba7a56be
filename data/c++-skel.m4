# c++-skel.m4: the C++ skeleton: a deterministic LR(1) parser as a class
# with parse (), the classic yylex (&value, &location) interface, and
# its header with the token kinds and the location classes.
#
# Everything up to the output section is read in diversion -1.  Macros
# whose name starts with q4_ and that this file defines are its own; the
# others are muscles or come from quarn.m4 and c-family.m4.

m4_if(q4_get([glr_flag]), [1],
      [q4_skeleton_unavailable([GLR parsers are not supported by this data directory])])


## Variables and their defaults.

q4_percent_define_default([api.namespace], [yy], [code])
q4_percent_define_default([api.parser.class], [parser], [code])
q4_percent_define_default([api.token.prefix], [])
q4_percent_define_default([locations], [false])
q4_percent_define_default([parse.error], [simple])
q4_percent_define_default([parse.trace], [false])
q4_percent_define_check_values([[parse.error], [simple], [verbose]])

# The helpers shared with the C skeleton; they read the defaults above.
m4_include([c-family.m4])

# q4_class: the name of the parser class.
m4_define([q4_class], [q4_percent_define_get([api.parser.class])])

# q4_namespace_open, q4_namespace_close: the namespaces of api.namespace,
# opened one by one ("a::b" as "namespace a { namespace b", which C++98
# takes) and closed; a leading "::" is the global namespace.
m4_define([q4_namespace_open],
[[namespace ]m4_patsubst(_q4_namespace, [::], [ { namespace ])[
{]])
m4_define([q4_namespace_close],
[m4_patsubst(m4_patsubst(_q4_namespace, [[^:]]), [::], [} ])[}]])
m4_define([_q4_namespace],
[m4_patsubst(m4_dquote(q4_percent_define_get([api.namespace])), [^\(.\)::], [\1])])

# q4_error_verbose_if(IF-VERBOSE, [IF-NOT]): messages that name the
# unexpected and the expected tokens.
m4_define([q4_error_verbose_if],
[m4_if(q4_percent_define_get([parse.error]), [verbose], [$1], [$2])])


## Parameters.  A list muscle of pairs, each [[DECLARATION]], [[NAME]].

# q4_parse_params(MACRO, SEPARATOR): the parse parameters through MACRO.
m4_define([q4_parse_params],
[q4_ifset([parse_param], [_q4_params([$1], [$2], q4_get([parse_param]))])])
m4_define([_q4_params], [q4_map_sep_pairs([$1], [$2], $3)])
m4_define([_q4_pair_member], [[    $1;
]])
m4_define([_q4_pair_init], [[$2 ($2)]])

# q4_yylex_call: the call of the scanner.
m4_define([q4_yylex_call],
[[yylex (&yyla.value]q4_locations_if([[, &yyla.location]])q4_ifset([lex_param],
  [[, ]_q4_params([_q4_pair_name], [[, ]], q4_get([lex_param]))])[)]])


## Code translation: the macros that the translated actions call.  The
## stack is indexed from its top.

m4_define([q4_lhs_value], [(yylhs.value[]m4_ifval([$1], [.$1]))])
m4_define([q4_rhs_value],
[(yystack_@{m4_eval([$1 - $2])@}.value[]m4_ifval([$3], [.$3]))])
m4_define([q4_lhs_location], [(yylhs.location)])
m4_define([q4_rhs_location], [(yystack_@{m4_eval([$1 - $2])@}.location)])

# q4_case(NUMBER, ACTION): one rule's action in the switch of parse.
m4_define([q4_case],
[[      case $1:
]$2[
]q4_output_syncline[        break;
]])


## Table helpers.

# q4_int_type(MIN, MAX): the smallest integer type that holds both.
m4_define([q4_int_type],
[m4_if(m4_eval([0 <= $1 && $2 <= 255]), 1, [unsigned char],
       m4_eval([-128 <= $1 && $2 <= 127]), 1, [signed char],
       m4_eval([0 <= $1 && $2 <= 65535]), 1, [unsigned short],
       m4_eval([-32768 <= $1 && $2 <= 32767]), 1, [short],
       [int])])

# q4_c_table(NAME, TABLE): the static array yyNAME from the muscle TABLE.
m4_define([q4_c_table],
[[  const ]q4_int_type(q4_get([$2_min]), q4_get([$2_max]))[ yy$1@{@} =
  {
  ]q4_get([$2])[
  };
]])


## Symbols.

# _q4_symbol_code_case(NUMBER, KIND): one case of q4_symbol_code_cases.
m4_define([_q4_symbol_code_case],
[m4_pushdef([_q4_symbol_member],
            q4_symbol_if([$1], [has_type], [m4_dquote([.]q4_symbol([$1], [type]))]))m4_dnl
[      case $1:
]q4_syncline(q4_symbol([$1], [$2_line]),
             [q4_c_string(q4_symbol([$1], [$2_file]))])[
        ]q4_symbol([$1], [$2])[
]q4_output_syncline[        break;
]m4_popdef([_q4_symbol_member])])

# q4_token_definitions(SEPARATOR): an enumerator per token with an
# identifier.
m4_define([q4_token_definitions],
[m4_pushdef([_q4_sep], [])m4_for([q4_sym], 0, q4_last_symbol,
  [q4_symbol_if(q4_sym, [is_token],
    [q4_symbol_if(q4_sym, [has_id],
      [_q4_sep[]m4_define([_q4_sep], [$1])[        ]q4_token_prefix[]q4_symbol(q4_sym, [id])[ = ]q4_symbol(q4_sym, [user_number])])])])m4_popdef([_q4_sep])])


## The location classes, unless api.location.type names another type.
## Lines and columns count from 1; a location's end is the position just
## after its last character.

m4_define([q4_location_classes],
[[  /// A point in a source file.
  class position
  {
  public:
    position ()
      : filename (YY_NULLPTR), line (1), column (1)
    {}

    explicit position (const std::string *f, int l = 1, int c = 1)
      : filename (f), line (l), column (c)
    {}

    void initialize (const std::string *f = YY_NULLPTR, int l = 1, int c = 1)
    {
      filename = f;
      line = l;
      column = c;
    }

    /// Advance to the first column of the COUNT-th next line.
    void lines (int count = 1)
    {
      if (count)
        {
          column = 1;
          line = add_ (line, count, 1);
        }
    }

    /// Advance COUNT columns.
    void columns (int count = 1)
    {
      column = add_ (column, count, 1);
    }

    /// The file name, or null when there is none.
    const std::string *filename;
    int line;
    int column;

  private:
    /// LHS + RHS, but at least MIN.
    static int add_ (int lhs, int rhs, int min)
    {
      return lhs + rhs < min ? min : lhs + rhs;
    }
  };

  inline position &operator+= (position &res, int width)
  {
    res.columns (width);
    return res;
  }

  inline position operator+ (position res, int width)
  {
    return res += width;
  }

  inline position &operator-= (position &res, int width)
  {
    return res += -width;
  }

  inline position operator- (position res, int width)
  {
    return res -= width;
  }

  inline bool operator== (const position &a, const position &b)
  {
    return (a.line == b.line && a.column == b.column
            && (a.filename == b.filename
                || (a.filename && b.filename && *a.filename == *b.filename)));
  }

  inline bool operator!= (const position &a, const position &b)
  {
    return !(a == b);
  }

  /// "FILE:LINE.COLUMN", without "FILE:" when there is no file name.
  inline std::ostream &operator<< (std::ostream &o, const position &pos)
  {
    if (pos.filename)
      o << *pos.filename << ':';
    return o << pos.line << '.' << pos.column;
  }

  /// A range of a source file.
  class location
  {
  public:
    location (const position &b, const position &e)
      : begin (b), end (e)
    {}

    location ()
      : begin (), end ()
    {}

    explicit location (const position &p)
      : begin (p), end (p)
    {}

    explicit location (const std::string *f, int l = 1, int c = 1)
      : begin (f, l, c), end (f, l, c)
    {}

    void initialize (const std::string *f = YY_NULLPTR, int l = 1, int c = 1)
    {
      begin.initialize (f, l, c);
      end = begin;
    }

    /// Start the next token where this one ended.
    void step ()
    {
      begin = end;
    }

    void columns (int count = 1)
    {
      end += count;
    }

    void lines (int count = 1)
    {
      end.lines (count);
    }

    /// The location as printed by operator<<.
    std::string str () const;

    position begin;
    position end;
  };

  inline location &operator+= (location &res, const location &end)
  {
    res.end = end.end;
    return res;
  }

  inline location operator+ (location res, const location &end)
  {
    return res += end;
  }

  inline location &operator+= (location &res, int width)
  {
    res.columns (width);
    return res;
  }

  inline location operator+ (location res, int width)
  {
    return res += width;
  }

  inline bool operator== (const location &a, const location &b)
  {
    return a.begin == b.begin && a.end == b.end;
  }

  inline bool operator!= (const location &a, const location &b)
  {
    return !(a == b);
  }

  /// "FILE:LINE.COLUMN-COLUMN" or "FILE:LINE.COLUMN-LINE.COLUMN", the
  /// last column being that of the last character; just
  /// "FILE:LINE.COLUMN" for a location of one character or none.
  inline std::ostream &operator<< (std::ostream &o, const location &loc)
  {
    int end_col = 0 < loc.end.column ? loc.end.column - 1 : 0;
    o << loc.begin;
    if (loc.end.filename
        && (!loc.begin.filename || *loc.begin.filename != *loc.end.filename))
      o << '-' << *loc.end.filename << ':' << loc.end.line << '.' << end_col;
    else if (loc.begin.line < loc.end.line)
      o << '-' << loc.end.line << '.' << end_col;
    else if (loc.begin.column < end_col)
      o << '-' << end_col;
    return o;
  }

  inline std::string location::str () const
  {
    std::ostringstream o;
    o << *this;
    return o.str ();
  }
]])


## The declarations of the header, or of the parser file without one.

m4_define([q4_header_guard],
[[YY_]q4_c_identifier(q4_get_or([spec_defines_file],
                                q4_get([parser_file_name])))[_INCLUDED]])

m4_define([q4_parser_declarations],
[[#ifndef ]q4_header_guard[
# define ]q4_header_guard[

]q4_percent_code([requires])[
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

]q4_yy_nullptr[
/* Debug traces.  */
#ifndef YYDEBUG
# define YYDEBUG ]q4_parse_trace_flag[
#endif

]q4_namespace_open[
]q4_locations_if([q4_percent_define_ifdef([api.location.type], [],
                                          [q4_location_classes])])[
  /// A deterministic LR parser.
  class ]q4_class[
  {
  public:
    /// The semantic values.
]q4_ifset([union_members],
[[    union semantic_type
    {
]q4_get([union_members])q4_output_syncline[    };
]],
[[    typedef ]m4_ifdef([_q4_value_type],
                    [q4_percent_define_get([api.value.type])], [[int]])[ semantic_type;
]])q4_locations_if([[    /// The locations.
    typedef ]q4_percent_define_ifdef([api.location.type],
                         [q4_percent_define_get([api.location.type])],
                         [[location]])[ location_type;
]])[
    /// The token kinds that yylex returns.
    struct token
    {
      enum yytokentype
      {
]q4_token_definitions([[,
]])[
      };
    };
    typedef token::yytokentype token_type;

    ]q4_class[ (]q4_parse_params([_q4_pair_decl], [[, ]])[);
    virtual ~]q4_class[ ();

    /// Parse the tokens of yylex: 0 on success, 1 on a syntax error that
    /// recovery could not repair.
    int parse ();
    int operator() ();

#if YYDEBUG
    /// The stream of the traces, std::cerr at first.
    std::ostream &debug_stream () const;
    void set_debug_stream (std::ostream &o);

    typedef int debug_level_type;
    /// Nonzero turns the traces on.
    debug_level_type debug_level () const;
    void set_debug_level (debug_level_type l);
#endif

    /// Report an error; defined by the user.
    void error (]q4_locations_if([[const location_type &loc, ]])[const std::string &msg);

  private:
    typedef int state_type;

    /// A state of the stack with the value]q4_locations_if([[ and the location]])[ of its symbol.
    struct stack_symbol_type
    {
      state_type state;
      semantic_type value;
]q4_locations_if([[      location_type location;
]])[    };

    /// The stack, indexed from its top.
    class stack_type
    {
    public:
      stack_symbol_type &operator@{@} (std::size_t i)
      {
        return seq_@{seq_.size () - 1 - i@};
      }
      const stack_symbol_type &operator@{@} (std::size_t i) const
      {
        return seq_@{seq_.size () - 1 - i@};
      }
      void push (const stack_symbol_type &s) { seq_.push_back (s); }
      void pop (std::size_t n = 1) { seq_.resize (seq_.size () - n); }
      void clear () { seq_.clear (); }
      std::size_t size () const { return seq_.size (); }
      std::vector<stack_symbol_type> seq_;
    };

    /// The RANGE symbols on top of a stack, numbered from 1 at the
    /// deepest; 0 is the symbol below them.
    class slice
    {
    public:
      slice (const stack_type &stack, std::size_t range)
        : stack_ (stack), range_ (range)
      {}
      const stack_symbol_type &operator@{@} (std::size_t i) const
      {
        return stack_@{range_ - i@};
      }
    private:
      const stack_type &stack_;
      std::size_t range_;
    };

    static int yytranslate_ (int t);
    static state_type yy_lr_goto_state_ (state_type state, int lhs);
]q4_error_verbose_if([[    static std::string yytnamerr_ (const char *yystr);
    static std::string yysyntax_error_ (state_type state, int yytoken);
]])[    void yy_destroy_ (const char *yymsg, int yytype, semantic_type *yyvaluep]q4_locations_if([[,
                      location_type *yylocationp]])[);

#if YYDEBUG
    void yy_print_ (std::ostream &yyo, int yytype, const semantic_type *yyvaluep]q4_locations_if([[,
                    const location_type *yylocationp]])[) const;
    void yy_symbol_print_ (const char *title, int yytype, const semantic_type *yyvaluep]q4_locations_if([[,
                           const location_type *yylocationp]])[) const;
    void yy_reduce_print_ (int yyrule) const;
    void yy_stack_print_ () const;

    std::ostream *yycdebug_;
    debug_level_type yydebug_;
#endif

    stack_type yystack_;

    /// The parse parameters.
]q4_parse_params([_q4_pair_member], [])[  };
]q4_namespace_close[

]q4_percent_code([provides])[
#endif
]])


## Output.

m4_divert_push(0)m4_dnl
[@output(]q4_get([parser_file_name])[@)@
// A parser generated by quarn ]q4_get([version])[.

]q4_percent_code([top])[
]q4_user_code([pre_prologue])q4_flag_if([defines], [[#include "@basename(]q4_get([spec_defines_file])[@)"
]], [q4_parser_declarations])[
]q4_user_code([post_prologue])q4_percent_code([])[
#include <cstddef>
#include <cstdlib>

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

#define YYFINAL ]q4_get([final_state_number])[
#define YYLAST ]q4_get([last])[
#define YYNTOKENS ]q4_get([tokens_number])[
#define YYTERROR 1
#define YYUNDEFTOK ]q4_get([undef_token_number])[
#define YYMAXUTOK ]q4_get([user_token_number_max])[
#define YYEMPTY (-2)
#define YYEOF 0
#define YYPACT_NINF ]q4_get([pact_ninf])[
#define yypact_value_is_default(Yystate) ((Yystate) == YYPACT_NINF)
#define YYTABLE_NINF ]q4_get([table_ninf])[
]m4_if(q4_get([table_min]), q4_get([table_ninf]),
[[#define yytable_value_is_error(Yyvalue) ((Yyvalue) == YYTABLE_NINF)]],
[[/* No entry of yytable is an error.  */
#define yytable_value_is_error(Yyvalue) 0]])[

#define yyerrok (yyerrstatus = 0)
#define yyclearin (yyla.kind = YYEMPTY)
#define YYACCEPT goto yyacceptlab
#define YYABORT goto yyabortlab
#define YYERROR goto yyerrorlab
#define YYRECOVERING() (!!yyerrstatus)
]q4_locations_if([[
/* The location of a rule from those of its N right-hand-side symbols,
   RHS@{1@} to RHS@{N@}; with none, the empty location at the end of
   RHS@{0@}.  */
#ifndef YYLLOC_DEFAULT
# define YYLLOC_DEFAULT(Current, Rhs, N)                        \
    do                                                          \
      if (N)                                                    \
        {                                                       \
          (Current).begin = YYRHSLOC (Rhs, 1).begin;            \
          (Current).end = YYRHSLOC (Rhs, N).end;                \
        }                                                       \
      else                                                      \
        (Current).begin = (Current).end = YYRHSLOC (Rhs, 0).end; \
    while (false)
#endif
#define YYRHSLOC(Rhs, K) ((Rhs)@{K@}.location)
]])[
#if YYDEBUG
# define YYCDEBUG if (yydebug_) (*yycdebug_)
# define YY_SYMBOL_PRINT(Title, Type, Value, Location)          \
  do {                                                          \
    if (yydebug_)                                               \
      yy_symbol_print_ (Title, Type, Value]q4_locations_if([[, Location]])[); \
  } while (false)
# define YY_REDUCE_PRINT(Rule)                  \
  do {                                          \
    if (yydebug_)                               \
      yy_reduce_print_ (Rule);                  \
  } while (false)
# define YY_STACK_PRINT()                       \
  do {                                          \
    if (yydebug_)                               \
      yy_stack_print_ ();                       \
  } while (false)
#else
# define YYCDEBUG if (false) std::cerr
# define YY_SYMBOL_PRINT(Title, Type, Value, Location) YYUSE (Type)
# define YY_REDUCE_PRINT(Rule) static_cast<void> (0)
# define YY_STACK_PRINT() static_cast<void> (0)
#endif

namespace
{
  /* The symbol number of each token code.  */
]q4_c_table([translate], [translate])[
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
  /* The packed actions and gotos: a positive entry shifts to that state,
     a negative one reduces by the rule of that number minus one counted
     backwards, YYTABLE_NINF is a syntax error.  */
]q4_c_table([table], [table])[
  /* The token or state that owns each slot of yytable.  */
]q4_c_table([check], [check])[
  /* The symbol that gives each state its name.  */
]q4_c_table([stos], [stos])[
  /* Per rule: its left-hand side and the length of its right-hand side.  */
]q4_c_table([r1], [r1])[
]q4_c_table([r2], [r2])[
#if YYDEBUG
  /* The grammar line of each rule.  */
]q4_c_table([rline], [rline])[#endif
]q4_error_verbose_if([],[[#if YYDEBUG
]])[
  /* The name of each symbol, by symbol number.  */
  const char *const yytname@{@} =
  {
  ]q4_get([tname])[ YY_NULLPTR
  };
]q4_error_verbose_if([],[[#endif
]])[}

]q4_namespace_open[
  ]q4_class[::]q4_class[ (]q4_parse_params([_q4_pair_decl], [[, ]])[)
#if YYDEBUG
    : yycdebug_ (&std::cerr),
      yydebug_ (0)]q4_ifset([parse_param], [[,
      ]q4_parse_params([_q4_pair_init], [[,
      ]])])[
#else]q4_ifset([parse_param], [[
    : ]q4_parse_params([_q4_pair_init], [[,
      ]])])[
#endif
  {}

  ]q4_class[::~]q4_class[ ()
  {}

  int
  ]q4_class[::operator() ()
  {
    return parse ();
  }

  int
  ]q4_class[::yytranslate_ (int t)
  {
    return (unsigned) t <= YYMAXUTOK ? yytranslate@{t@} : YYUNDEFTOK;
  }

  ]q4_class[::state_type
  ]q4_class[::yy_lr_goto_state_ (state_type state, int lhs)
  {
    int yyr = yypgoto@{lhs - YYNTOKENS@} + state;
    if (0 <= yyr && yyr <= YYLAST && yycheck@{yyr@} == state)
      return yytable@{yyr@};
    return yydefgoto@{lhs - YYNTOKENS@};
  }

  void
  ]q4_class[::yy_destroy_ (const char *yymsg, int yytype, semantic_type *yyvaluep]q4_locations_if([[,
                      location_type *yylocationp]])[)
  {
    YYUSE (yyvaluep);
]q4_locations_if([[    YYUSE (yylocationp);
]])[    if (yymsg)
      YY_SYMBOL_PRINT (yymsg, yytype, yyvaluep, yylocationp);
    switch (yytype)
      {
]q4_symbol_code_cases([destructor])[      default:
        break;
      }
  }

#if YYDEBUG
  void
  ]q4_class[::yy_print_ (std::ostream &yyo, int yytype, const semantic_type *yyvaluep]q4_locations_if([[,
                    const location_type *yylocationp]])[) const
  {
    YYUSE (yyo);
    YYUSE (yyvaluep);
]q4_locations_if([[    YYUSE (yylocationp);
]])[    switch (yytype)
      {
]q4_symbol_code_cases([printer])[      default:
        break;
      }
  }

  void
  ]q4_class[::yy_symbol_print_ (const char *title, int yytype, const semantic_type *yyvaluep]q4_locations_if([[,
                           const location_type *yylocationp]])[) const
  {
    std::ostream &yyo = *yycdebug_;
    yyo << title << ' ' << (yytype < YYNTOKENS ? "token" : "nterm")
        << ' ' << yytname@{yytype@} << " (";
]q4_locations_if([[    yyo << *yylocationp << ": ";
]])[    yy_print_ (yyo, yytype, yyvaluep]q4_locations_if([[, yylocationp]])[);
    yyo << ")\n";
  }

  void
  ]q4_class[::yy_reduce_print_ (int yyrule) const
  {
    int yynrhs = yyr2@{yyrule@};
    *yycdebug_ << "Reducing stack by rule " << yyrule - 1
               << " (line " << int (yyrline@{yyrule@}) << "):\n";
    for (int yyi = 0; yyi < yynrhs; yyi++)
      {
        const stack_symbol_type &yys = yystack_@{yynrhs - yyi - 1@};
        *yycdebug_ << "   $" << yyi + 1 << " =";
        yy_symbol_print_ ("", yystos@{yys.state@}, &yys.value]q4_locations_if([[, &yys.location]])[);
      }
  }

  void
  ]q4_class[::yy_stack_print_ () const
  {
    *yycdebug_ << "Stack now";
    for (std::size_t yyi = 0; yyi < yystack_.size (); ++yyi)
      *yycdebug_ << ' ' << yystack_.seq_@{yyi@}.state;
    *yycdebug_ << '\n';
  }

  std::ostream &
  ]q4_class[::debug_stream () const
  {
    return *yycdebug_;
  }

  void
  ]q4_class[::set_debug_stream (std::ostream &o)
  {
    yycdebug_ = &o;
  }

  ]q4_class[::debug_level_type
  ]q4_class[::debug_level () const
  {
    return yydebug_;
  }

  void
  ]q4_class[::set_debug_level (debug_level_type l)
  {
    yydebug_ = l;
  }
#endif
]q4_error_verbose_if([[
  /* A token name for messages: the name without its double quotes when it
     has them and holds no apostrophe, comma or backslash escape other
     than a doubled backslash.  */
  std::string
  ]q4_class[::yytnamerr_ (const char *yystr)
  {
    if (*yystr == '"')
      {
        std::string yyr;
        for (char const *yyp = yystr + 1; *yyp; ++yyp)
          switch (*yyp)
            {
            case '\'':
            case ',':
              return yystr;
            case '\\':
              if (*++yyp != '\\')
                return yystr;
              yyr += *yyp;
              break;
            case '"':
              return yyr;
            default:
              yyr += *yyp;
              break;
            }
      }
    return yystr;
  }

  /* The message of a syntax error on YYTOKEN in STATE: the unexpected
     token and, when there are at most four, the tokens that the state
     expects.  */
  std::string
  ]q4_class[::yysyntax_error_ (state_type state, int yytoken)
  {
    enum { YYARGS_MAXIMUM = 5 };
    char const *yyarg@{YYARGS_MAXIMUM@};
    int yycount = 0;
    if (yytoken != YYEMPTY)
      {
        int yyn = yypact@{state@};
        yyarg@{yycount++@} = yytname@{yytoken@};
        if (!yypact_value_is_default (yyn))
          {
            /* The tokens with an action of their own in the state's row.  */
            int yyxbegin = yyn < 0 ? -yyn : 0;
            int yychecklim = YYLAST - yyn + 1;
            int yyxend = yychecklim < YYNTOKENS ? yychecklim : YYNTOKENS;
            for (int yyx = yyxbegin; yyx < yyxend; ++yyx)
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
      }

    char const *yyformat = YY_NULLPTR;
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

    std::string yyres;
    int yyi = 0;
    for (char const *yyp = yyformat; *yyp; ++yyp)
      if (yyp@{0@} == '%' && yyp@{1@} == 's' && yyi < yycount)
        {
          yyres += yytnamerr_ (yyarg@{yyi++@});
          ++yyp;
        }
      else
        yyres += *yyp;
    return yyres;
  }
]])[
  int
  ]q4_class[::parse ()
  {
    /* The look-ahead: its token code (YYEMPTY for none), its value]q4_locations_if([[ and
       its location]])[.  */
    struct
    {
      int kind;
      semantic_type value;
]q4_locations_if([[      location_type location;
]])[    } yyla = {};
    int yytoken = 0;
    int yystate = 0;
    int yyn = 0;
    int yylen = 0;
    /* The tokens still to shift before a new syntax error is reported.  */
    int yyerrstatus = 0;
    int yynerrs = 0;
    int yyresult = 0;
    /* The symbol of the rule being reduced.  */
    stack_symbol_type yylhs = {};
]q4_locations_if([[    /* The locations that an error covers.  */
    stack_symbol_type yyerror_range@{3@} = {};
]])[    YYUSE (yynerrs);

    YYCDEBUG << "Starting parse\n";
    yyla.kind = YYEMPTY;
]m4_ifdef([q4_initial_action],
[m4_pushdef([q4_dollar_dollar], [(yyla.value[]m4_ifval([$1], [.$1]))])m4_dnl
m4_pushdef([q4_at_dollar], [(yyla.location)])m4_dnl
[    /* %initial-action.  */
    {
]q4_get([initial_action])q4_output_syncline[    }
]m4_popdef([q4_at_dollar])m4_popdef([q4_dollar_dollar])])[
    yystack_.clear ();
    {
      stack_symbol_type yys = {};
      yys.state = 0;
      yys.value = yyla.value;
]q4_locations_if([[      yys.location = yyla.location;
]])[      yystack_.push (yys);
    }

  /* A new state is on top of the stack.  */
  yynewstate:
    YYCDEBUG << "Entering state " << yystate << '\n';
    YY_STACK_PRINT ();
    if (yystate == YYFINAL)
      YYACCEPT;

    /* Act in the state: read a look-ahead when the action depends on it.  */
    yyn = yypact@{yystate@};
    if (yypact_value_is_default (yyn))
      goto yydefault;

    if (yyla.kind == YYEMPTY)
      {
        YYCDEBUG << "Reading a token: ";
        yyla.kind = ]q4_yylex_call[;
      }

    if (yyla.kind <= YYEOF)
      {
        yyla.kind = yytoken = YYEOF;
        YYCDEBUG << "Now at end of input.\n";
      }
    else
      {
        yytoken = yytranslate_ (yyla.kind);
        YY_SYMBOL_PRINT ("Next token is", yytoken, &yyla.value, &yyla.location);
      }

    /* The token's own action, if it has one in this state.  */
    yyn += yytoken;
    if (yyn < 0 || YYLAST < yyn || yycheck@{yyn@} != yytoken)
      goto yydefault;
    yyn = yytable@{yyn@};
    if (yyn <= 0)
      {
        if (yytable_value_is_error (yyn))
          goto yyerrlab;
        yyn = -yyn;
        goto yyreduce;
      }

    /* Shift the look-ahead.  */
    if (yyerrstatus)
      yyerrstatus--;
    YY_SYMBOL_PRINT ("Shifting", yytoken, &yyla.value, &yyla.location);
    yyla.kind = YYEMPTY;
    yystate = yyn;
    {
      stack_symbol_type yys = {};
      yys.state = yystate;
      yys.value = yyla.value;
]q4_locations_if([[      yys.location = yyla.location;
]])[      yystack_.push (yys);
    }
    goto yynewstate;

  /* The state's default action.  */
  yydefault:
    yyn = yydefact@{yystate@};
    if (yyn == 0)
      goto yyerrlab;
    goto yyreduce;

  /* Reduce by rule yyn (its number plus one).  */
  yyreduce:
    yylen = yyr2@{yyn@};
    /* The default value is that of the first right-hand-side symbol.  */
    if (yylen)
      yylhs.value = yystack_@{yylen - 1@}.value;
    else
      yylhs.value = semantic_type ();
]q4_locations_if([[    {
      slice yyrange (yystack_, yylen);
      YYLLOC_DEFAULT (yylhs.location, yyrange, yylen);
    }
]])[    YY_REDUCE_PRINT (yyn);
    switch (yyn)
      {
]m4_ifdef([q4_actions], [q4_actions])[      default:
        break;
      }
    YY_SYMBOL_PRINT ("-> $$ =", yyr1@{yyn@}, &yylhs.value, &yylhs.location);
    yystack_.pop (yylen);
    yylen = 0;
    yystate = yylhs.state = yy_lr_goto_state_ (yystack_@{0@}.state, yyr1@{yyn@});
    yystack_.push (yylhs);
    goto yynewstate;

  /* A syntax error: report it, unless recovery is still going on.  */
  yyerrlab:
    yytoken = yyla.kind == YYEMPTY ? YYEMPTY : yytranslate_ (yyla.kind);
    if (!yyerrstatus)
      {
        ++yynerrs;
        error (]q4_locations_if([[yyla.location, ]])q4_error_verbose_if([[yysyntax_error_ (yystate, yytoken)]], [[YY_("syntax error")]])[);
      }
]q4_locations_if([[    yyerror_range@{1@}.location = yyla.location;
]])[    if (yyerrstatus == 3)
      {
        /* No token was shifted since the last error: drop the look-ahead,
           and stop at the end of the input.  */
        if (yyla.kind <= YYEOF)
          {
            if (yyla.kind == YYEOF)
              YYABORT;
          }
        else
          {
            yy_destroy_ ("Error: discarding", yytoken, &yyla.value]q4_locations_if([[, &yyla.location]])[);
            yyla.kind = YYEMPTY;
          }
      }
    goto yyerrlab1;

  /* YYERROR in an action: pop its right-hand side.  */
  yyerrorlab:
]q4_locations_if([[    yyerror_range@{1@}.location = yylhs.location;
]])[    yystack_.pop (yylen);
    yylen = 0;
    yystate = yystack_@{0@}.state;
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
        if (yystack_.size () == 1)
          YYABORT;
]q4_locations_if([[        yyerror_range@{1@}.location = yystack_@{0@}.location;
]])[        yy_destroy_ ("Error: popping", yystos@{yystate@}, &yystack_@{0@}.value]q4_locations_if([[,
                     &yystack_@{0@}.location]])[);
        yystack_.pop ();
        yystate = yystack_@{0@}.state;
        YY_STACK_PRINT ();
      }
    {
      stack_symbol_type yyerr = {};
      yyerr.state = yyn;
      yyerr.value = yyla.value;
]q4_locations_if([[      yyerror_range@{2@}.location = yyla.location;
      YYLLOC_DEFAULT (yyerr.location, yyerror_range, 2);
]])[      YY_SYMBOL_PRINT ("Shifting", yystos@{yyn@}, &yyerr.value, &yyerr.location);
      yystate = yyn;
      yystack_.push (yyerr);
    }
    goto yynewstate;

  yyacceptlab:
    yyresult = 0;
    goto yyreturn;

  yyabortlab:
    yyresult = 1;
    goto yyreturn;

  /* Discard the look-ahead and the stack.  */
  yyreturn:
    /* Keep compilers quiet about yyerrorlab when no action uses YYERROR.  */
    if (false)
      goto yyerrorlab;
    if (yyla.kind != YYEMPTY)
      yy_destroy_ ("Cleanup: discarding lookahead", yytranslate_ (yyla.kind),
                   &yyla.value]q4_locations_if([[, &yyla.location]])[);
    yystack_.pop (yylen);
    while (1 < yystack_.size ())
      {
        yy_destroy_ ("Cleanup: popping", yystos@{yystack_@{0@}.state@},
                     &yystack_@{0@}.value]q4_locations_if([[, &yystack_@{0@}.location]])[);
        yystack_.pop ();
      }
    return yyresult;
  }
]q4_namespace_close[
]q4_user_code([epilogue])[]m4_dnl
q4_flag_if([defines],
[[@output(]q4_get([spec_defines_file])[@)@
// The interface of a parser generated by quarn ]q4_get([version])[.

]q4_parser_declarations[]])
m4_divert_pop()m4_dnl
