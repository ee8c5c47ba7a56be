#!/usr/bin/env python3
"""Bootstrap generator of the grammar-file parser.

Until quarn generates its own parsers, this script reads src/parse-gram.y
(written in quarn's input language), computes LALR(1) tables and writes
src/parse-gram.cc: the prologue code of the grammar, the tables, the
actions and value printers as switch statements, the initial action, and
the driver taken from tools/bootstrap/driver.cc.in.

Usage: lalr.py GRAMMAR DRIVER OUTPUT     (write OUTPUT)
       lalr.py --check GRAMMAR DRIVER OUTPUT   (fail if OUTPUT differs)
       lalr.py --stats GRAMMAR          (print counts and conflicts)

States are numbered breadth-first from state 0, the successors of a state
in ascending symbol order.  Each state's default reduction is its most
common reduction (the lowest rule on ties); a state whose only action is
one reduction reduces without reading a token.
"""

import re
import sys
from collections import OrderedDict


class GrammarError(Exception):
    pass


# ---------------------------------------------------------------- scanner

TOKEN_RE = re.compile(r'''
    (?P<ws>\s+)
  | (?P<comment>/\*.*?\*/|//[^\n]*)
  | (?P<pp>%%)
  | (?P<prologue>%\{)
  | (?P<directive>%[a-zA-Z][-a-zA-Z_0-9]*)
  | (?P<string>"(?:[^"\\\n]|\\.)*")
  | (?P<char>'(?:[^'\\\n]|\\.)+')
  | (?P<tag><[^>]*>)
  | (?P<id>[a-zA-Z_.][-a-zA-Z_.0-9]*)
  | (?P<int>[0-9]+)
  | (?P<brace>\{)
  | (?P<punct>[:;|])
''', re.VERBOSE | re.DOTALL)


def scan_braced(text, pos):
    """Return the end of the braced code starting at text[pos] == '{'."""
    depth = 0
    i = pos
    n = len(text)
    while i < n:
        c = text[i]
        if c == '{':
            depth += 1
        elif c == '}':
            depth -= 1
            if depth == 0:
                return i + 1
        elif c in '"\'':
            i += 1
            while i < n and text[i] != c:
                if text[i] == '\\':
                    i += 1
                i += 1
        elif text.startswith('/*', i):
            i = text.index('*/', i + 2) + 1
        elif text.startswith('//', i):
            i = text.index('\n', i)
        i += 1
    raise GrammarError('unterminated braced code')


def tokenize(text):
    """Yield (kind, value, line) for the declarations and rules, then
    ('epilogue', text, line) when there is a second %%."""
    pos = 0
    pp = 0
    n = len(text)
    while pos < n:
        line = text.count('\n', 0, pos) + 1
        m = TOKEN_RE.match(text, pos)
        if not m:
            raise GrammarError('line %d: unexpected %r' % (line, text[pos]))
        kind = m.lastgroup
        if kind == 'brace':
            end = scan_braced(text, pos)
            yield ('code', text[pos + 1:end - 1], line)
            pos = end
            continue
        if kind == 'prologue':
            end = text.index('%}', pos)
            yield ('prologue', text[pos + 2:end], line)
            pos = end + 2
            continue
        pos = m.end()
        if kind in ('ws', 'comment'):
            continue
        if kind == 'pp':
            pp += 1
            yield ('pp', '%%', line)
            if pp == 2:
                yield ('epilogue', text[pos:], line)
                return
            continue
        yield (kind, m.group(), line)


# ---------------------------------------------------------------- grammar

class Grammar:
    def __init__(self):
        self.tokens = OrderedDict()    # name -> [number, alias, tag]
        self.nterms = OrderedDict()    # name -> tag
        self.aliases = {}              # alias -> token name
        self.prologue = []
        self.epilogue = ''
        self.printers = []             # (code, [tag or symbol names])
        self.start = None
        self.initial_action = ''
        self.rules = []                # (lhs, [rhs], action, line, midrule_of)
        self.midrules = 0

    def symbol(self, name):
        return self.aliases.get(name, name)


def parse_grammar(text):
    g = Grammar()
    toks = list(tokenize(text))
    i = 0

    def peek(k=0):
        return toks[i + k] if i + k < len(toks) else ('eof', '', 0)

    # Declarations.
    while peek()[0] != 'pp':
        kind, val, line = peek()
        i += 1
        if kind == 'prologue':
            g.prologue.append(val)
        elif kind == 'directive' and val == '%code':
            qual = None
            if peek()[0] == 'id':
                qual = peek()[1]
                i += 1
            if peek()[0] != 'code':
                raise GrammarError('line %d: %%code without code' % line)
            g.prologue.append(peek()[1])
            i += 1
        elif kind == 'directive' and val == '%token':
            tag = None
            while peek()[0] in ('id', 'tag', 'int', 'string'):
                k, v, _ = peek()
                if k == 'tag':
                    tag = v[1:-1]
                elif k == 'id':
                    g.tokens[v] = [None, None, tag]
                    last = v
                elif k == 'int':
                    g.tokens[last][0] = int(v)
                elif k == 'string':
                    g.tokens[last][1] = v
                    g.aliases[v] = last
                i += 1
        elif kind == 'directive' and val == '%type':
            tag = None
            while peek()[0] in ('id', 'tag', 'string'):
                k, v, _ = peek()
                if k == 'tag':
                    tag = v[1:-1]
                else:
                    name = g.symbol(v)
                    if name in g.tokens:
                        g.tokens[name][2] = tag
                    else:
                        g.nterms[name] = tag
                i += 1
        elif kind == 'directive' and val == '%printer':
            if peek()[0] != 'code':
                raise GrammarError('line %d: %%printer without code' % line)
            code = peek()[1]
            i += 1
            targets = []
            while peek()[0] in ('id', 'tag', 'string'):
                targets.append(peek()[1])
                i += 1
            g.printers.append((code, targets))
        elif kind == 'directive' and val == '%initial-action':
            if peek()[0] != 'code':
                raise GrammarError('line %d: %%initial-action without code' % line)
            g.initial_action = peek()[1]
            i += 1
        elif kind == 'directive' and val == '%start':
            g.start = peek()[1]
            i += 1
        elif kind == 'directive' and val in ('%define', '%expect'):
            while peek()[0] in ('id', 'int', 'string', 'code'):
                i += 1
        elif kind == 'punct' and val == ';':
            pass
        else:
            raise GrammarError('line %d: unexpected %s' % (line, val))
    i += 1

    # Rules.
    lhs = None
    while peek()[0] not in ('eof', 'epilogue', 'pp'):
        kind, val, line = peek()
        i += 1
        if kind == 'id' and peek()[0] == 'punct' and peek()[1] == ':':
            i += 1
            lhs = val
            if lhs not in g.nterms:
                g.nterms[lhs] = None
            if g.start is None:
                g.start = lhs
            i = parse_alternatives(g, toks, i, lhs, line)
        else:
            raise GrammarError('line %d: expected a rule, got %s' % (line, val))
    if peek()[0] == 'pp':
        i += 1
    if peek()[0] == 'epilogue':
        g.epilogue = peek()[1]
    return g


def parse_alternatives(g, toks, i, lhs, line):
    rhs = []
    items = []           # pending (kind, value, line) of one alternative
    empty = False
    rline = line

    def finish():
        nonlocal rhs, empty
        # Mid-rule actions become fresh nonterminals $@N with an empty rule.
        symbols = []
        action = None
        for idx, (k, v, l) in enumerate(items):
            if k == 'code':
                if idx == len(items) - 1:
                    action = (v, l)
                else:
                    g.midrules += 1
                    name = '$@%d' % g.midrules
                    g.nterms[name] = None
                    g.rules.append((name, [], (v, l), l, (lhs, len(symbols))))
                    symbols.append(name)
            else:
                symbols.append(g.symbol(v))
        g.rules.append((lhs, symbols, action, rline, None))
        items.clear()
        empty = False

    # Mid-rule rules must come before the rule that uses them; collect the
    # alternative first, then emit.
    while True:
        kind, val, l = toks[i] if i < len(toks) else ('eof', '', 0)
        if kind == 'punct' and val == '|':
            finish()
            rline = l
            i += 1
        elif kind == 'punct' and val == ';':
            finish()
            return i + 1
        elif kind == 'id' and i + 1 < len(toks) and toks[i + 1][:2] == ('punct', ':'):
            finish()
            return i
        elif kind in ('eof', 'pp', 'epilogue'):
            finish()
            return i
        elif kind == 'directive' and val == '%empty':
            empty = True
            i += 1
        elif kind in ('id', 'string', 'char', 'code'):
            items.append((kind, val, l))
            i += 1
        else:
            raise GrammarError('line %d: unexpected %s in rule' % (l, val))


# ---------------------------------------------------------------- analysis

class Analysis:
    def __init__(self, g):
        self.g = g
        # Symbols: tokens first (end of file, error, $undefined, then the
        # declared tokens in order), then nonterminals ($accept first).
        eof_name = None
        for name, (num, alias, tag) in g.tokens.items():
            if num == 0:
                eof_name = name
        # Tokens without a number take 258 onwards, in declaration order.
        code = 258
        for name, entry in g.tokens.items():
            if entry[0] is None:
                entry[0] = code
                code += 1
        self.symbols = [eof_name, 'error', '$undefined']
        self.symbols += [t for t in g.tokens if t != eof_name]
        self.ntokens = len(self.symbols)
        self.symbols += ['$accept'] + list(g.nterms)
        self.num = {s: k for k, s in enumerate(self.symbols)}
        # Rules: rule 0 is $accept: start $end.
        self.rules = [('$accept', [g.start, eof_name], None, 0, None)]
        self.rules += g.rules
        for lhs, rhs, _, line, _ in self.rules:
            for s in rhs:
                if s not in self.num:
                    raise GrammarError('line %d: undefined symbol %s' % (line, s))
        self.lhs = [self.num[r[0]] for r in self.rules]
        self.rhs = [[self.num[s] for s in r[1]] for r in self.rules]
        self.nsyms = len(self.symbols)
        self.by_lhs = {}
        for r, l in enumerate(self.lhs):
            self.by_lhs.setdefault(l, []).append(r)
        self.compute_first()
        self.build_lr0()
        self.compute_lookaheads()
        self.build_actions()

    def is_token(self, s):
        return s < self.ntokens

    def compute_first(self):
        self.nullable = set()
        self.first = {s: set() for s in range(self.ntokens, self.nsyms)}
        changed = True
        while changed:
            changed = False
            for r, l in enumerate(self.lhs):
                if l not in self.nullable and all(s in self.nullable for s in self.rhs[r]):
                    self.nullable.add(l)
                    changed = True
                for s in self.rhs[r]:
                    add = {s} if self.is_token(s) else self.first[s]
                    if not add <= self.first[l]:
                        self.first[l] |= add
                        changed = True
                    if s not in self.nullable:
                        break

    def first_of(self, seq, la):
        out = set()
        for s in seq:
            if self.is_token(s):
                out.add(s)
                return out
            out |= self.first[s]
            if s not in self.nullable:
                return out
        out.add(la)
        return out

    def closure0(self, kernel):
        items = list(kernel)
        seen = set(items)
        k = 0
        while k < len(items):
            r, d = items[k]
            k += 1
            if d < len(self.rhs[r]):
                x = self.rhs[r][d]
                for r2 in self.by_lhs.get(x, []):
                    if (r2, 0) not in seen:
                        seen.add((r2, 0))
                        items.append((r2, 0))
        return items

    def build_lr0(self):
        self.kernels = [((0, 0),)]
        index = {((0, 0),): 0}
        self.trans = []
        s = 0
        while s < len(self.kernels):
            items = self.closure0(self.kernels[s])
            succ = {}
            for r, d in items:
                if d < len(self.rhs[r]):
                    succ.setdefault(self.rhs[r][d], []).append((r, d + 1))
            t = {}
            for x in sorted(succ):
                k = tuple(sorted(succ[x]))
                if k not in index:
                    index[k] = len(self.kernels)
                    self.kernels.append(k)
                t[x] = index[k]
            self.trans.append(t)
            s += 1
        self.nstates = len(self.kernels)

    def closure1(self, item, la):
        """LR(1) closure of one item with look-ahead LA."""
        result = set([(item, la)])
        work = [(item, la)]
        while work:
            (r, d), a = work.pop()
            if d < len(self.rhs[r]):
                x = self.rhs[r][d]
                if self.is_token(x):
                    continue
                for b in self.first_of(self.rhs[r][d + 1:], a):
                    for r2 in self.by_lhs.get(x, []):
                        e = ((r2, 0), b)
                        if e not in result:
                            result.add(e)
                            work.append(e)
        return result

    def compute_lookaheads(self):
        """Spontaneous generation and propagation of look-aheads."""
        HASH = -1
        self.la = {}                        # (state, item) -> set of tokens
        prop = {}                           # (state, item) -> [(state, item)]
        for s in range(self.nstates):
            for k in self.kernels[s]:
                self.la.setdefault((s, k), set())
                for (r, d), a in self.closure1(k, HASH):
                    if d < len(self.rhs[r]):
                        target = (self.trans[s][self.rhs[r][d]], (r, d + 1))
                    else:
                        target = (s, (r, d))
                    self.la.setdefault(target, set())
                    if a == HASH:
                        if target != (s, k):
                            prop.setdefault((s, k), []).append(target)
                    else:
                        self.la[target].add(a)
        changed = True
        while changed:
            changed = False
            for src, targets in prop.items():
                for t in targets:
                    if not self.la[src] <= self.la[t]:
                        self.la[t] |= self.la[src]
                        changed = True

    def build_actions(self):
        self.accept_state = self.trans[self.trans[0][self.num[self.g.start]]][self.rhs[0][1]]
        self.conflicts = []
        self.action = []       # per state: {token: ('s', state) | ('r', rule)}
        self.default = []      # per state: rule number or None
        self.default_only = []
        for s in range(self.nstates):
            act = {}
            for x, t in self.trans[s].items():
                if self.is_token(x):
                    act[x] = ('s', t)
            reductions = []
            for r, d in self.closure0(self.kernels[s]):
                if d == len(self.rhs[r]) and r != 0:
                    reductions.append(r)
            reductions.sort()
            counts = {}
            for r in reductions:
                for a in sorted(self.la.get((s, (r, len(self.rhs[r]))), ())):
                    if a in act:
                        self.conflicts.append((s, a, act[a], r))
                        continue
                    act[a] = ('r', r)
                    counts[r] = counts.get(r, 0) + 1
            default = None
            if reductions:
                best = max(counts.values()) if counts else 0
                default = min(r for r in reductions if counts.get(r, 0) == best)
                act = {a: v for a, v in act.items() if v != ('r', default)}
            only = (default is not None and not act) or s == self.accept_state
            self.action.append(act)
            self.default.append(default)
            self.default_only.append(only)


# ---------------------------------------------------------------- output

def c_string(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def symbol_tag(a, s):
    name = a.symbols[s]
    if a.is_token(s):
        entry = a.g.tokens.get(name)
        return entry[2] if entry else None
    return a.g.nterms.get(name)


def translate_action(a, code, rule, length, offset, line):
    """Replace $$, $n, @$, @n, $<tag>n in CODE.  The action sees LENGTH
    symbols of the rule (all of them, or those before a mid-rule action);
    OFFSET is the number of symbols of the rule it belongs to."""
    lhs, rhs = a.rules[rule][0], a.rules[rule][1]

    def value(n, tag):
        if n is None:
            if tag is None:
                tag = symbol_tag(a, a.num[lhs])
            if tag is None:
                raise GrammarError('line %d: $$ of %s has no type' % (line, lhs))
            return '(yyval.%s)' % tag
        if tag is None:
            tag = symbol_tag(a, a.num[rhs_of[n - 1]])
        if tag is None:
            raise GrammarError('line %d: $%d has no type' % (line, n))
        return '(yyvsp[%d].%s)' % (n - length, tag)

    rhs_of = rhs
    if a.rules[rule][4] is not None:
        parent, pos = a.rules[rule][4]
        parent_rule = next(r for r in a.rules if r[0] == parent and lhs in r[1])
        rhs_of = parent_rule[1][:pos]
        length = pos

    def repl(m):
        kind, tag, ref = m.group(1), m.group(2), m.group(3)
        tag = tag[1:-1] if tag else None
        n = None if ref == '$' else int(ref)
        if kind == '@':
            return '(yyloc)' if n is None else '(yylsp[%d])' % (n - length)
        return value(n, tag)

    return re.sub(r'([$@])(<[a-zA-Z_]+>)?(\$|-?[0-9]+)', repl, code)


def generate(a, driver):
    g = a.g
    out = []
    w = out.append
    w('// Generated by tools/bootstrap/lalr.py from src/parse-gram.y; do not edit.\n')
    for p in g.prologue:
        w(p.strip('\n') + '\n\n')
    w('namespace {\n\n')
    w('constexpr int YYNTOKENS = %d;\n' % a.ntokens)
    w('constexpr int YYNNTS = %d;\n' % (a.nsyms - a.ntokens))
    w('constexpr int YYNRULES = %d;\n' % len(a.rules))
    w('constexpr int YYNSTATES = %d;\n' % a.nstates)
    w('constexpr int YYFINAL = %d;\n' % a.trans[0][a.num[g.start]])
    w('constexpr int YYACCEPT_STATE = %d;\n\n' % a.accept_state)
    w('// Symbol names, by internal symbol number.\n')
    w('constexpr char const *const yytname[] = {\n')
    for s, name in enumerate(a.symbols):
        disp = name
        if a.is_token(s) and name in g.tokens and g.tokens[name][1]:
            disp = g.tokens[name][1]
        w('  %s,\n' % c_string(disp))
    w('};\n\n')
    # Token codes to internal numbers.
    codes = {}
    for name, (num, alias, tag) in g.tokens.items():
        codes[a.num[name]] = num
    w('// User token code of each token, by internal symbol number.\n')
    w('constexpr int yytoknum[] = {')
    w(', '.join(str(codes.get(s, {1: 256, 2: 257}.get(s, 0))) for s in range(a.ntokens)))
    w('};\n\n')
    w('// Left-hand side and right-hand side length of each rule.\n')
    w('// Accessing symbol of each state.\n')
    stos = [0] * a.nstates
    for s_, t in enumerate(a.trans):
        for x, target in t.items():
            stos[target] = x
    w('constexpr unsigned char yystos[] = {' + ', '.join(str(x) for x in stos) + '};\n')
    w('constexpr unsigned char yyr1[] = {' + ', '.join(str(x) for x in a.lhs) + '};\n')
    w('constexpr unsigned char yyr2[] = {' + ', '.join(str(len(x)) for x in a.rhs) + '};\n')
    w('constexpr unsigned short yyrline[] = {' + ', '.join(str(r[3]) for r in a.rules) + '};\n')
    w('// Right-hand sides, each ended by -1; yyprhs gives each start.\n')
    flat, starts = [], []
    for r in a.rhs:
        starts.append(len(flat))
        flat += r + [-1]
    w('constexpr short yyrhs[] = {' + ', '.join(str(x) for x in flat) + '};\n')
    w('constexpr unsigned short yyprhs[] = {' + ', '.join(str(x) for x in starts) + '};\n\n')
    w('// Per state: the default reduction plus one (0: error), and whether\n')
    w('// the state acts without reading a token.\n')
    w('constexpr unsigned char yydefact[] = {' +
      ', '.join(str(0 if d is None else d + 1) for d in a.default) + '};\n')
    w('constexpr bool yydefault_only[] = {' +
      ', '.join('true' if x else 'false' for x in a.default_only) + '};\n\n')
    w('// Actions by state and token: 0 the default, > 0 shift to the state\n')
    w('// minus one, < 0 reduce by rule -1 - value.\n')
    w('constexpr short yyaction[YYNSTATES][YYNTOKENS] = {\n')
    for s in range(a.nstates):
        row = []
        for t in range(a.ntokens):
            v = a.action[s].get(t)
            if v is None:
                row.append(0)
            elif v[0] == 's':
                row.append(v[1] + 1)
            else:
                row.append(-1 - v[1])
        w('  {' + ','.join(str(x) for x in row) + '},\n')
    w('};\n\n')
    w('// Gotos by state and nonterminal (-1: none).\n')
    w('constexpr short yygoto[YYNSTATES][YYNNTS] = {\n')
    for s in range(a.nstates):
        row = [a.trans[s].get(n, -1) for n in range(a.ntokens, a.nsyms)]
        w('  {' + ','.join(str(x) for x in row) + '},\n')
    w('};\n\n')
    w('// Tokens still to shift before a new syntax error is reported.\n')
    w('int yyerrstatus;\n')
    w('#define yyerrok (yyerrstatus = 0)\n\n')
    w('} // namespace\n\n')

    # Actions.
    w('// Run the action of RULE.\n')
    w('static void\nyyuser_action (int yyrule, GRAM_STYPE &yyval, location &yyloc,\n'
      '               GRAM_STYPE *yyvsp, location *yylsp)\n{\n')
    w('  (void) yyval; (void) yyloc; (void) yyvsp; (void) yylsp;\n')
    w('  switch (yyrule)\n    {\n')
    for r, (lhs, rhs, action, line, mid) in enumerate(a.rules):
        if not action:
            continue
        code, aline = action
        w('    case %d: // %s\n      {%s}\n      break;\n'
          % (r, lhs, translate_action(a, code, r, len(rhs), 0, aline)))
    w('    default:\n      break;\n    }\n}\n\n')

    # The initial action, where @$ is the first look-ahead location.
    w('// Run before the first token is read.\n')
    w('static void\nyyinitial_action (location &yylloc)\n{\n')
    w('  (void) yylloc;\n')
    w('  {%s}\n}\n\n' % g.initial_action.replace('@$', '(yylloc)'))

    # Printers.
    w('// Print the value of symbol YYTYPE for the traces.\n')
    w('static void\nyyvalue_print (FILE *yyo, int yytype, GRAM_STYPE const &yyvalue)\n{\n')
    w('  (void) yyo; (void) yyvalue;\n  switch (yytype)\n    {\n')
    printed = {}
    for code, targets in g.printers:
        for t in targets:
            if t.startswith('<'):
                tag = t[1:-1]
                syms = [s for s in range(a.nsyms) if symbol_tag(a, s) == tag]
            else:
                syms = [a.num[g.symbol(t)]]
            for s in syms:
                printed[s] = (code, symbol_tag(a, s))
    for s in sorted(printed):
        code, tag = printed[s]
        body = code.replace('$$', '(yyvalue.%s)' % tag)
        w('    case %d: // %s\n      {%s}\n      break;\n' % (s, a.symbols[s], body))
    w('    default:\n      break;\n    }\n}\n\n')
    w(driver)
    if g.epilogue.strip():
        w('\n' + g.epilogue.strip('\n') + '\n')
    return ''.join(out)


def main(argv):
    try:
        if argv[1] == '--stats':
            a = Analysis(parse_grammar(open(argv[2]).read()))
            print('productions: %d' % len(a.rules))
            print('tokens: %d' % a.ntokens)
            print('nonterminals: %d' % (a.nsyms - a.ntokens))
            print('states: %d' % a.nstates)
            print('conflicts: %d' % len(a.conflicts))
            for c in a.conflicts:
                print('  state %d token %s: %s vs reduce %d'
                      % (c[0], a.symbols[c[1]], c[2], c[3]))
            return 0
        check = argv[1] == '--check'
        if check:
            argv = argv[1:]
        grammar, driver, output = argv[1:4]
        a = Analysis(parse_grammar(open(grammar).read()))
        if a.conflicts:
            raise GrammarError('%d conflicts' % len(a.conflicts))
        text = generate(a, open(driver).read())
        if check:
            if open(output).read() != text:
                sys.stderr.write('%s is not what %s generates\n' % (output, grammar))
                return 1
            return 0
        with open(output, 'w') as f:
            f.write(text)
        return 0
    except GrammarError as e:
        sys.stderr.write('lalr.py: %s\n' % e)
        return 1


if __name__ == '__main__':
    sys.exit(main(sys.argv))
