#!/usr/bin/env python3
"""Write the definitions stream that quarn sends to m4 for a small grammar.

Usage: mkmuscles.py [options] GRAMMAR.y > GRAMMAR.muscles
       mkmuscles.py --update DIR    rewrite the canned streams of DIR
       mkmuscles.py --check DIR     fail when one differs from its grammar

The canned streams of the skeleton tests come from this script: it reads
the small subset of the grammar language that the test grammars use,
computes LALR(1) tables with precedence and packs them, and prints every
muscle in the text forms of quarn's muscle table ("m4_init()", the four
composite definitions, then one "m4_define([q4_KEY],\\n[[VALUE]])" per
muscle).  Once quarn's output step writes the stream itself, the canned
files can be captured with "quarn --trace=muscles" instead.

Options: -o FILE (parser file), -d (header), -t (parse.trace), -l (no
line directives), -y (yacc mode), -p PREFIX, -D NAME[=VALUE].
"""

import argparse
import re
import sys

VERSION = '1.0'


class GrammarError(Exception):
    pass


# ------------------------------------------------------------ text forms

def escape(text):
    out = []
    for c in text:
        out.append({'$': '$][', '@': '@@', '[': '@{', ']': '@}'}.get(c, c))
    return ''.join(out)


def c_quote(text):
    out = ['"']
    for c in text:
        if c in '"\\':
            out.append('\\' + c)
        elif c == '\n':
            out.append('\\n')
        elif c == '\t':
            out.append('\\t')
        else:
            out.append(c)
    out.append('"')
    return ''.join(out)


def boundary(file, line, column):
    return '[[%s:%d.%d]]' % (escape(file), line, column)


def location(file, start, end):
    return '%s, %s' % (boundary(file, *start), boundary(file, *end))


def syncline(line, file):
    return ']q4_syncline(%d, [[%s]])[' % (line, escape(c_quote(file)))


def type_arg(tag):
    return '[[%s]]' % escape(tag) if tag else '[]'


# ------------------------------------------------------------ scanner

TOKEN_RE = re.compile(r'''
    (?P<ws>[ \t\r\n]+)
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


class Token:
    def __init__(self, kind, value, start, end):
        self.kind, self.value, self.start, self.end = kind, value, start, end


def braced_end(text, pos):
    depth = 0
    i = pos
    while i < len(text):
        c = text[i]
        if c == '{':
            depth += 1
        elif c == '}':
            depth -= 1
            if depth == 0:
                return i + 1
        elif c in '"\'':
            i += 1
            while text[i] != c:
                i += 2 if text[i] == '\\' else 1
        elif text.startswith('/*', i):
            i = text.index('*/', i + 2) + 1
        elif text.startswith('//', i):
            i = text.index('\n', i)
        i += 1
    raise GrammarError('unterminated braced code')


def tokenize(text):
    line_starts = [0] + [m.end() for m in re.finditer('\n', text)]

    def where(pos):
        import bisect
        k = bisect.bisect_right(line_starts, pos) - 1
        return (k + 1, pos - line_starts[k] + 1)

    pos, pp = 0, 0
    while pos < len(text):
        m = TOKEN_RE.match(text, pos)
        if not m:
            raise GrammarError('%d.%d: unexpected %r' % (where(pos) + (text[pos],)))
        kind = m.lastgroup
        if kind == 'brace':
            end = braced_end(text, pos)
            yield Token('code', text[pos:end], where(pos), where(end))
            pos = end
            continue
        if kind == 'prologue':
            end = text.index('%}', pos)
            yield Token('prologue', text[pos + 2:end], where(pos + 2), where(end))
            pos = end + 2
            continue
        if kind in ('ws', 'comment'):
            pos = m.end()
            continue
        tok = Token(kind, m.group(), where(pos), where(m.end()))
        pos = m.end()
        if kind == 'pp':
            pp += 1
            if pp == 2:
                yield Token('epilogue', text[pos:], where(pos), where(len(text)))
                return
        yield tok


# ------------------------------------------------------------ grammar

class Symbol:
    def __init__(self, tag, token):
        self.tag = tag
        self.token = token
        self.id = None
        self.user_number = None
        self.type = None
        self.prec = 0
        self.assoc = None
        self.number = None
        self.code = {}           # 'destructor'/'printer' -> (code, start)


class Grammar:
    def __init__(self, file_name, opts):
        self.file = file_name
        self.opts = opts
        self.symbols = {}        # tag -> Symbol
        self.order = []          # symbols in order of creation
        self.aliases = {}        # string literal tag -> identifier symbol
        self.muscles = {}
        self.defines = []        # %define definitions, in order
        self.type_codes = {}     # '<tag>', '<*>', '<>' -> {kind: (code, start)}
        self.union_seen = False
        self.tag_seen = False
        self.start = None
        self.rules = []          # (lhs, [rhs], action, action_start, prec, line, midrule)
        self.midrules = 0
        self.prec_level = 0
        self.flags = dict(defines=0, glr=0, nondeterministic=0, token_table=0,
                          yacc=0)
        self.spec_defines_file = None
        self.name_prefix = None

    def symbol(self, tag, token=False):
        token = token or tag == 'error'
        if tag in self.aliases:
            return self.aliases[tag]
        s = self.symbols.get(tag)
        if s is None:
            s = self.symbols[tag] = Symbol(tag, token)
            self.order.append(s)
        if token:
            s.token = True
        return s

    # ---- muscles of the reader

    def code_grow(self, key, code, start):
        piece = syncline(start[0], self.file)
        old = self.muscles.get(key)
        text = (old + piece) if old is not None else piece
        text = text + '\n' + code
        if code and not code.endswith('\n'):
            text += '\n'
        self.muscles[key] = text

    def define(self, name, value, kind, start, end, how=2):
        loc = location(self.file, start, end)
        self.muscles['percent_define(%s)' % name] = escape(value)
        self.muscles['percent_define_loc(%s)' % name] = loc
        self.muscles['percent_define_syncline(%s)' % name] = syncline(start[0], self.file)
        self.muscles['percent_define_how(%s)' % name] = str(how)
        self.muscles['percent_define_kind(%s)' % name] = kind
        entry = '[[[[%s]], %s]]' % (escape(name), loc)
        old = self.muscles.get('percent_define_user_variables')
        self.muscles['percent_define_user_variables'] = (old + ',' + entry) if old else entry

    def ensure(self, name, start, end):
        value = self.muscles.get('percent_define(%s)' % name)
        if value is not None:
            self.muscles['percent_define_quarn_variables(%s)' % name] = ''
        if value != '':
            self.define(name, '', 'keyword', start, end)

    def default(self, name, value):
        if 'percent_define(%s)' % name in self.muscles:
            return
        self.muscles['percent_define(%s)' % name] = escape(value)
        self.muscles['percent_define_loc(%s)' % name] = \
            '[[<default value>:-1.-1]], [[<default value>:-1.-1]]'
        self.muscles['percent_define_syncline(%s)' % name] = ''
        self.muscles['percent_define_kind(%s)' % name] = 'keyword'

    def pair(self, key, code):
        body = code[1:-1].strip()
        name = re.findall(r'[A-Za-z_][A-Za-z_0-9]*', body)[-1]
        entry = '[[[%s]], [[%s]]]' % (escape(body), escape(name))
        old = self.muscles.get(key)
        self.muscles[key] = (old + ',\n' + entry) if old else entry


def parse(text, g):
    toks = list(tokenize(text))
    i = 0

    def peek(k=0):
        return toks[i + k] if i + k < len(toks) else Token('eof', '', (0, 0), (0, 0))

    def symbol_of(tok):
        if tok.kind == 'char':
            s = g.symbol(tok.value, True)
            s.user_number = ord(eval(tok.value[1:-1].join('""')))
            return s
        if tok.kind == 'string':
            return g.symbol(c_quote(eval(tok.value)), True)
        return g.symbol(tok.value)

    while peek().kind != 'pp':
        t = peek()
        i += 1
        d = t.value if t.kind == 'directive' else None
        if t.kind == 'prologue':
            g.code_grow('post_prologue' if g.union_seen else 'pre_prologue',
                        escape(t.value), t.start)
        elif d == '%code':
            qual = None
            if peek().kind == 'id':
                qual = peek()
                i += 1
            code = peek()
            i += 1
            body = escape(code.value[1:-1])
            if qual is None:
                g.code_grow('percent_code()', body, code.start)
            else:
                g.code_grow('percent_code(%s)' % qual.value, body, code.start)
                entry = '[[[[%s]], %s]]' % (qual.value, location(g.file, qual.start, qual.end))
                old = g.muscles.get('percent_code_user_qualifiers')
                g.muscles['percent_code_user_qualifiers'] = (old + ',' + entry) if old else entry
        elif d == '%union':
            if peek().kind == 'id':
                g.code_grow('union_name', peek().value, peek().start)
                i += 1
            code = peek()
            i += 1
            g.union_seen = True
            g.code_grow('union_members', escape(code.value[1:-1]), code.start)
        elif d in ('%token', '%type', '%nterm'):
            tag, last = None, None
            while peek().kind in ('id', 'tag', 'int', 'string', 'char'):
                k = peek()
                i += 1
                if k.kind == 'tag':
                    tag = k.value[1:-1]
                    g.tag_seen = True
                elif k.kind == 'int':
                    last.user_number = int(k.value)
                elif k.kind == 'string' and d == '%token':
                    g.aliases[c_quote(eval(k.value))] = last
                    last.alias = c_quote(eval(k.value))
                else:
                    last = symbol_of(k)
                    if d == '%token':
                        last.token = True
                    if tag:
                        last.type = tag
        elif d in ('%left', '%right', '%nonassoc', '%precedence'):
            g.prec_level += 1
            tag = None
            while peek().kind in ('id', 'tag', 'string', 'char'):
                k = peek()
                i += 1
                if k.kind == 'tag':
                    tag = k.value[1:-1]
                    g.tag_seen = True
                    continue
                s = symbol_of(k)
                s.token = True
                s.prec, s.assoc = g.prec_level, d[1:]
                if tag:
                    s.type = tag
        elif d in ('%destructor', '%printer'):
            code = peek()
            i += 1
            while peek().kind in ('id', 'tag', 'string', 'char'):
                k = peek()
                i += 1
                entry = (code.value, code.start)
                if k.kind == 'tag':
                    g.type_codes.setdefault(k.value, {})[d[1:]] = entry
                else:
                    symbol_of(k).code[d[1:]] = entry
        elif d == '%initial-action':
            code = peek()
            i += 1
            g.code_grow('initial_action', translate(g, code.value, None), code.start)
        elif d in ('%parse-param', '%lex-param', '%param'):
            while peek().kind == 'code':
                if d != '%lex-param':
                    g.pair('parse_param', peek().value)
                if d != '%parse-param':
                    g.pair('lex_param', peek().value)
                i += 1
        elif d == '%define':
            var = peek()
            i += 1
            value, kind = '', 'keyword'
            v = peek()
            if v.start[0] == var.start[0] and v.kind in ('id', 'string', 'code'):
                i += 1
                if v.kind == 'id':
                    value = v.value
                elif v.kind == 'string':
                    value, kind = eval(v.value), 'string'
                else:
                    value, kind = v.value[1:-1], 'code'
            g.define(var.value, value, kind, var.start, var.end)
        elif d in ('%locations', '%pure-parser', '%debug'):
            name = {'%locations': 'locations', '%pure-parser': 'api.pure',
                    '%debug': 'parse.trace'}[d]
            g.ensure(name, t.start, t.end)
        elif d == '%error-verbose':
            g.define('parse.error', 'verbose', 'keyword', t.start, t.end)
        elif d == '%defines':
            g.flags['defines'] = 1
            if peek().kind == 'string':
                g.spec_defines_file = eval(peek().value)
                i += 1
        elif d == '%name-prefix':
            g.name_prefix = eval(peek().value)
            i += 1
        elif d == '%token-table':
            g.flags['token_table'] = 1
        elif d == '%glr-parser':
            g.flags['glr'] = g.flags['nondeterministic'] = 1
        elif d == '%start':
            g.start = peek().value
            i += 1
        elif d == '%expect':
            i += 1
        elif t.kind == 'punct' and t.value == ';':
            pass
        else:
            raise GrammarError('%d.%d: unexpected %s' % (t.start + (t.value,)))
    i += 1

    lhs = None
    while peek().kind not in ('eof', 'epilogue', 'pp'):
        t = peek()
        if t.kind == 'id' and peek(1).kind == 'punct' and peek(1).value == ':':
            lhs = g.symbol(t.value)
            if g.start is None:
                g.start = t.value
            i += 2
            i = parse_alternatives(g, toks, i, lhs, t.start[0], symbol_of)
        else:
            raise GrammarError('%d.%d: expected a rule' % t.start)
    if peek().kind == 'pp':
        i += 1
    if peek().kind == 'epilogue':
        g.code_grow('epilogue', escape(peek().value), peek().start)


def parse_alternatives(g, toks, i, lhs, line, symbol_of):
    items, prec = [], None

    def finish(rline):
        nonlocal items, prec
        rhs, action = [], None
        for k, item in enumerate(items):
            if item[0] == 'code':
                if k == len(items) - 1:
                    action = item
                else:
                    g.midrules += 1
                    mid = g.symbol('$@%d' % g.midrules)
                    g.rules.append([mid, [], item, None, item[2][0], (lhs, len(rhs) + 1)])
                    rhs.append(mid)
            else:
                rhs.append(item[1])
        g.rules.append([lhs, rhs, action, prec, rline, None])
        items, prec = [], None

    rline = line
    while True:
        t = toks[i] if i < len(toks) else Token('eof', '', (0, 0), (0, 0))
        if t.kind == 'punct' and t.value == '|':
            finish(rline)
            rline = t.start[0]
            i += 1
        elif t.kind == 'punct' and t.value == ';':
            finish(rline)
            return i + 1
        elif (t.kind == 'id' and i + 1 < len(toks) and toks[i + 1].kind == 'punct'
              and toks[i + 1].value == ':') or t.kind in ('eof', 'pp', 'epilogue'):
            finish(rline)
            return i
        elif t.kind == 'directive' and t.value == '%empty':
            i += 1
        elif t.kind == 'directive' and t.value == '%prec':
            prec = symbol_of(toks[i + 1])
            i += 2
        elif t.kind == 'code':
            items.append(('code', t.value, t.start))
            i += 1
        elif t.kind in ('id', 'string', 'char'):
            items.append(('sym', symbol_of(t)))
            i += 1
        else:
            raise GrammarError('%d.%d: unexpected %s in a rule' % (t.start + (t.value,)))


# ------------------------------------------------------------ translation

REF_RE = re.compile(r'''(?P<str>"(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*')
                       |(?P<comment>/\*.*?\*/|//[^\n]*)
                       |(?P<ref>[$@](?:<(?P<tag>[^>]*)>)?(?P<n>\$|-?[0-9]+))''',
                    re.VERBOSE | re.DOTALL)


def translate(g, code, rule):
    """Translate CODE: a rule's action when RULE is given (a rule record
    and the effective length and right-hand side), else a symbol action."""
    out = []
    pos = 0
    for m in REF_RE.finditer(code):
        out.append(escape(code[pos:m.start()]))
        pos = m.end()
        if not m.group('ref'):
            out.append(escape(m.group()))
            continue
        kind, tag, n = m.group()[0], m.group('tag'), m.group('n')
        if tag:
            g.tag_seen = True
        if rule is None:
            if kind == '$' and n == '$':
                out.append(']q4_dollar_dollar(%s)[' % type_arg(tag))
            elif kind == '@' and n == '$':
                g.ensure_locations = True
                out.append(']q4_at_dollar[')
            else:
                out.append(escape(m.group()))
            continue
        own, length, rhs = rule
        if kind == '@':
            g.ensure_locations = True
            out.append(']q4_lhs_location[' if n == '$'
                       else ']q4_rhs_location(%d, %d)[' % (length, int(n)))
        elif n == '$':
            out.append(']q4_lhs_value(%s)[' % type_arg(tag or own[0].type))
        else:
            k = int(n)
            if tag is None and k > 0:
                tag = rhs[k - 1].type
            out.append(']q4_rhs_value(%d, %d, %s)[' % (length, k, type_arg(tag)))
    out.append(escape(code[pos:]))
    return ''.join(out)


# ------------------------------------------------------------ analysis

def number_symbols(g):
    tokens = [s for s in g.order if s.token]
    nterms = [s for s in g.order if not s.token]
    end = [s for s in tokens if s.user_number == 0]
    if end:
        end = end[0]
    else:
        end = Symbol('$end', True)
        end.user_number = 0
    error = g.symbols.get('error') or Symbol('error', True)
    error.token = True
    error.user_number = 256
    undef = Symbol('$undefined', True)
    undef.user_number = 257
    accept = Symbol('$accept', False)
    others = [s for s in tokens if s not in (end, error)]
    code = 258
    for s in others:
        if s.user_number is None:
            s.user_number = code
            code += 1
    g.syms = [end, error, undef] + others
    g.ntokens = len(g.syms)
    g.syms += [accept] + nterms
    for k, s in enumerate(g.syms):
        s.number = k
    g.end, g.error, g.undef, g.accept = end, error, undef, accept
    for s in g.syms:
        alias = getattr(s, 'alias', None)
        if alias:
            s.id = s.tag
            s.tag = alias
        elif s.token and re.match(r'[A-Za-z_][A-Za-z_0-9]*$', s.tag):
            s.id = s.tag


class Tables:
    def __init__(self, g):
        self.g = g
        start = g.symbols[g.start]
        g.rules.insert(0, [g.accept, [start, g.end], None, None, g.rules[0][4], None])
        self.lhs = [r[0].number for r in g.rules]
        self.rhs = [[s.number for s in r[1]] for r in g.rules]
        self.by_lhs = {}
        for r, l in enumerate(self.lhs):
            self.by_lhs.setdefault(l, []).append(r)
        self.ntokens, self.nsyms = g.ntokens, len(g.syms)
        self.first_sets()
        self.lr0()
        self.lookaheads()
        self.actions()
        self.gotos()
        self.pack()

    def first_sets(self):
        self.nullable, self.first = set(), {s: set() for s in range(self.ntokens, self.nsyms)}
        changed = True
        while changed:
            changed = False
            for r, l in enumerate(self.lhs):
                if l not in self.nullable and all(s in self.nullable for s in self.rhs[r]):
                    self.nullable.add(l)
                    changed = True
                for s in self.rhs[r]:
                    add = {s} if s < self.ntokens else self.first[s]
                    if not add <= self.first[l]:
                        self.first[l] |= add
                        changed = True
                    if s not in self.nullable:
                        break

    def first_of(self, seq, la):
        out = set()
        for s in seq:
            if s < self.ntokens:
                return out | {s}
            out |= self.first[s]
            if s not in self.nullable:
                return out
        return out | {la}

    def closure(self, kernel):
        items, seen = list(kernel), set(kernel)
        for r, d in items:
            if d < len(self.rhs[r]):
                for r2 in self.by_lhs.get(self.rhs[r][d], []):
                    if (r2, 0) not in seen:
                        seen.add((r2, 0))
                        items.append((r2, 0))
        return items

    def lr0(self):
        self.kernels, index, self.trans = [((0, 0),)], {((0, 0),): 0}, []
        s = 0
        while s < len(self.kernels):
            succ = {}
            for r, d in self.closure(self.kernels[s]):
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
        self.stos = [0] * self.nstates
        for t in self.trans:
            for x, target in t.items():
                self.stos[target] = x
        self.final = [s for s in range(self.nstates) if (0, 2) in self.kernels[s]][0]

    def closure1(self, item):
        result, work = {(item, -1)}, [(item, -1)]
        while work:
            (r, d), a = work.pop()
            if d < len(self.rhs[r]) and self.rhs[r][d] >= self.ntokens:
                for b in self.first_of(self.rhs[r][d + 1:], a):
                    for r2 in self.by_lhs[self.rhs[r][d]]:
                        e = ((r2, 0), b)
                        if e not in result:
                            result.add(e)
                            work.append(e)
        return result

    def lookaheads(self):
        la, prop = {}, {}
        for s in range(self.nstates):
            for k in self.kernels[s]:
                la.setdefault((s, k), set())
                for (r, d), a in self.closure1(k):
                    target = ((self.trans[s][self.rhs[r][d]], (r, d + 1))
                              if d < len(self.rhs[r]) else (s, (r, d)))
                    la.setdefault(target, set())
                    if a == -1:
                        prop.setdefault((s, k), []).append(target)
                    else:
                        la[target].add(a)
        changed = True
        while changed:
            changed = False
            for src, targets in prop.items():
                for t in targets:
                    if not la[src] <= la[t]:
                        la[t] |= la[src]
                        changed = True
        self.la = la

    def rule_prec(self, r):
        rule = self.g.rules[r]
        if rule[3] is not None:
            return rule[3]
        for s in reversed(rule[1]):
            if s.token:
                return s
        return None

    def actions(self):
        """Per state a row {token: action} in table encoding (> 0 shift,
        < 0 reduce, None explicit error) and the default rule or None."""
        syms = self.g.syms
        self.rows, self.defact = [], []
        for s in range(self.nstates):
            row = {x: t for x, t in self.trans[s].items() if x < self.ntokens}
            reductions = sorted(r for r, d in self.closure(self.kernels[s])
                                if d == len(self.rhs[r]))
            for r in reversed(reductions):
                for a in sorted(self.la.get((s, (r, len(self.rhs[r]))), ())):
                    if a in row and row[a] is not None and row[a] > 0:
                        p = self.rule_prec(r)
                        if p is None or not p.prec or not syms[a].prec:
                            continue                    # shift wins
                        if syms[a].prec < p.prec or (syms[a].prec == p.prec
                                                     and p.assoc == 'left'):
                            row[a] = -1 - r
                        elif syms[a].prec == p.prec and p.assoc == 'nonassoc':
                            row[a] = None
                        continue
                    row[a] = -1 - r
            consistent = len(reductions) <= 1 and not any(
                x < self.ntokens for x in self.trans[s])
            default = None
            if reductions and 1 not in self.trans[s]:
                if consistent:
                    default = reductions[0]
                else:
                    counts = [(sum(1 for v in row.values() if v == -1 - r), -k, r)
                              for k, r in enumerate(reductions)]
                    best = max(counts)
                    if best[0]:
                        default = best[2]
            if default is not None:
                row = {a: v for a, v in row.items() if v != -1 - default}
            else:
                row = {a: v for a, v in row.items() if v is not None}
            self.rows.append(row)
            self.defact.append(0 if default is None else default + 1)

    def gotos(self):
        self.cols, self.defgoto = [], []
        for n in range(self.ntokens, self.nsyms):
            gotos = [(s, t[n]) for s, t in enumerate(self.trans) if n in t]
            if not gotos:
                self.cols.append({})
                self.defgoto.append(-1)
                continue
            counts = {}
            for _, t in gotos:
                counts[t] = counts.get(t, 0) + 1
            default = min(t for t in counts if counts[t] == max(counts.values()))
            self.cols.append({s: t for s, t in gotos if t != default})
            self.defgoto.append(default)

    def pack(self):
        ERR = -(2 ** 31)
        vectors = [{a: (ERR if v is None else v) for a, v in row.items()}
                   for row in self.rows] + self.cols
        order = sorted((v for v in range(len(vectors)) if vectors[v]),
                       key=lambda v: (-(max(vectors[v]) - min(vectors[v]) + 1),
                                      -len(vectors[v]), v))
        table, check, base = {}, {}, [None] * len(vectors)
        used_bases, lowzero = set(), 0
        for v in order:
            vec = vectors[v]
            if v < self.nstates:
                same = [w for w in order[:order.index(v)]
                        if w < self.nstates and vectors[w] == vec]
                if same:
                    base[v] = base[same[-1]]
                    continue
            keys = sorted(vec)
            res = lowzero - keys[0]
            while res in used_bases or any(res + k in table for k in keys):
                res += 1
            for k in keys:
                table[res + k], check[res + k] = vec[k], k
            used_bases.add(res)
            base[v] = res
            while lowzero in table:
                lowzero += 1
        high = max(table) if table else 0
        self.table = [table.get(k, 0) for k in range(high + 1)]
        self.check = [check.get(k, -1) for k in range(high + 1)]
        real = [b for b in base if b is not None]
        self.base_ninf = min([0] + real) - 1
        self.base = [self.base_ninf if b is None else b for b in base]
        self.table_ninf = min([0] + [t for t in self.table if t != ERR]) - 1
        self.table = [self.table_ninf if t == ERR else t for t in self.table]
        self.high = high


# ------------------------------------------------------------ muscles

def table_text(first, rest):
    values = [first] + list(rest)
    out = '%6d' % values[0]
    count = 1
    for v in values[1:]:
        out += ','
        if count >= 10:
            out += '\n  '
            count = 1
        else:
            count += 1
        out += '%6d' % v
    return out, min(values), max(values)


def muscles(g, t, opts):
    m = g.muscles

    def tab(name, first, rest):
        m[name], lo, hi = table_text(first, rest)
        m[name + '_min'], m[name + '_max'] = str(lo), str(hi)

    syms = g.syms
    maxtok = max(s.user_number for s in syms[:g.ntokens])
    translate = [2] * (maxtok + 1)
    for s in syms[:g.ntokens]:
        translate[s.user_number] = s.number
    m.update(tokens_number=str(g.ntokens), nterms_number=str(len(syms) - g.ntokens),
             symbols_number=str(len(syms)), undef_token_number='2',
             user_token_number_max=str(maxtok))
    tab('translate', translate[0], translate[1:])
    names, column = [], 2
    for k, s in enumerate(syms):
        q = c_quote(s.tag)
        w = len(q) + 2
        piece = ''
        if column + w > 75:
            piece, column = '\n ', 1
        if k:
            piece += ' '
        names.append(piece + escape(q) + ',')
        column += w
    m['tname'] = ''.join(names) + ' ]q4_null['
    tab('toknum', syms[0].user_number, [s.user_number for s in syms[1:g.ntokens]])
    rules = g.rules
    tab('rline', 0, [r[4] for r in rules])
    tab('r1', 0, t.lhs)
    tab('r2', 0, [len(x) for x in t.rhs])
    for name in ('dprec', 'merger', 'immediate'):
        tab(name, 0, [0] * len(rules))
    m.update(rules_number=str(len(rules)), max_left_semantic_context='0')
    tab('stos', 0, t.stos[1:])
    m.update(last=str(t.high), final_state_number=str(t.final),
             states_number=str(t.nstates))
    tab('defact', t.defact[0], t.defact[1:])
    tab('defgoto', t.defgoto[0], t.defgoto[1:])
    tab('pact', t.base[0], t.base[1:t.nstates])
    m['pact_ninf'] = str(t.base_ninf)
    tab('pgoto', t.base[t.nstates], t.base[t.nstates + 1:])
    tab('table', t.table[0], t.table[1:])
    m['table_ninf'] = str(t.table_ninf)
    tab('check', t.check[0], t.check[1:])
    tab('conflict_list_heads', 0, [0] * t.high)
    tab('conflicting_rules', 0, [])
    symbol_muscles(g)
    flags = dict(g.flags)
    flags['defines'] = flags['defines'] or int(opts.defines)
    flags['yacc'] = flags['yacc'] or int(opts.yacc)
    for name in ('defines', 'glr', 'nondeterministic', 'token_table', 'yacc'):
        m[name + '_flag'] = str(flags[name])
    m['synclines_flag'] = '0' if opts.no_lines else '1'
    m['tag_seen_flag'] = str(int(g.tag_seen))
    m['use_push_for_pull_flag'] = '0'
    prefix = opts.name_prefix or g.name_prefix
    if prefix:
        m['prefix'] = escape(prefix)
    base = re.sub(r'\.y$', '', g.file.split('/')[-1])
    all_but_ext = 'y.tab' if flags['yacc'] else base + '.tab'
    outfile = opts.output
    if outfile:
        all_but_ext = re.sub(r'\.[^./]*$', '', outfile)
    parser = outfile or all_but_ext + '.c'
    header = g.spec_defines_file or (all_but_ext + '.h' if flags['defines'] else '')
    m['file_name_all_but_ext'] = escape(all_but_ext)
    for key, value in (('dir_prefix', ''), ('parser_file_name', parser),
                       ('spec_defines_file', header), ('spec_file_prefix', ''),
                       ('spec_graph_file', ''), ('spec_name_prefix', prefix or ''),
                       ('spec_outfile', outfile or ''), ('spec_verbose_file', '')):
        m[key] = escape(value)
    m['pkgdatadir'] = '/usr/local/share/quarn'
    m['file_name'] = escape(c_quote(g.file))
    m['version'] = VERSION


def symbol_muscles(g):
    m = g.muscles
    for k, s in enumerate(g.syms):
        key = 'symbol(%d, %%s)' % k
        m[key % 'has_id'] = str(int(s.id is not None))
        m[key % 'id'] = escape(s.id or '')
        m[key % 'tag'] = escape(s.tag)
        m[key % 'user_number'] = str(s.user_number if s.token else -1)
        m[key % 'is_token'] = str(int(k < g.ntokens and s not in (g.error, g.undef)))
        m[key % 'number'] = str(k)
        m[key % 'has_type'] = str(int(s.type is not None))
        m[key % 'type'] = escape(s.type or '')
        for kind in ('destructor', 'printer'):
            code = s.code.get(kind)
            if code is None and s.type:
                code = g.type_codes.get('<%s>' % s.type, {}).get(kind)
            if code is None and s not in (g.accept, g.end, g.undef) \
                    and not s.tag.startswith('$@'):
                code = g.type_codes.get('<*>' if s.type else '<>', {}).get(kind)
            m[key % ('has_' + kind)] = str(int(code is not None))
            if code is not None:
                m[key % (kind + '_file')] = escape(g.file)
                m[key % (kind + '_line')] = str(code[1][0])
                m[key % kind] = translate(g, code[0], None)


def composites(g):
    out = ['m4_init()\n', 'm4_define([q4_mergers], \n[[]])\n\n']
    out.append('m4_define([q4_symbol_numbers],\n[%s])\n\n'
               % ', '.join('[%d]' % k for k in range(len(g.syms))))
    groups = {}
    for s in g.syms:
        groups.setdefault(s.type or '', []).append(s.number)
    keys = sorted(groups, key=lambda t: (t != '', t))
    out.append('m4_define([q4_type_names],\n[%s])\n\n'
               % ',\n'.join('[%s]' % ', '.join(map(str, groups[t])) for t in keys))
    out.append('m4_define([q4_actions], \n[')
    for r, rule in enumerate(g.rules):
        if rule[2] is None:
            continue
        length, rhs = len(rule[1]), rule[1]
        if rule[5] is not None:
            parent, position = rule[5]
            parent_rule = next(x for x in g.rules if x[0] is parent and rule[0] in x[1])
            rhs = parent_rule[1][:position - 1]
            length = position - 1
        code = translate(g, rule[2][1], (rule, length, rhs))
        out.append('q4_case(%d, [q4_syncline(%d, [[%s]])\n[    %s]])\n\n'
                   % (r + 1, rule[2][2][0], escape(c_quote(g.file)), code))
    out.append('])\n\n')
    return ''.join(out)


# The canned streams of the tests and the arguments that write them.
STREAMS = {
    'calc.muscles': ['calc.y'],
    'pure.muscles': ['pure.y'],
    'recover.muscles': ['-y', '-l', 'recover.y'],
    'recover-lac.muscles': ['-y', '-t', '-D', 'parse.lac=full', '-o', 'recover-lac.c',
                            'recover.y'],
}


def streams(mode, directory):
    """Check or rewrite every canned stream of DIRECTORY."""
    import io
    import os
    status = 0
    for name, args in sorted(STREAMS.items()):
        saved, sys.stdout = sys.stdout, io.StringIO()
        cwd = os.getcwd()
        try:
            os.chdir(directory)
            main(['mkmuscles.py'] + args)
            text = sys.stdout.getvalue()
        finally:
            sys.stdout = saved
            os.chdir(cwd)
        path = os.path.join(directory, name)
        if mode == '--update':
            with open(path, 'w') as f:
                f.write(text)
        elif open(path).read() != text:
            sys.stderr.write('%s is not what mkmuscles.py %s writes\n' % (path, ' '.join(args)))
            status = 1
    return status


def main(argv):
    if len(argv) == 3 and argv[1] in ('--check', '--update'):
        return streams(argv[1], argv[2])
    ap = argparse.ArgumentParser()
    ap.add_argument('-o', dest='output')
    ap.add_argument('-d', dest='defines', action='store_true')
    ap.add_argument('-t', dest='trace', action='store_true')
    ap.add_argument('-l', dest='no_lines', action='store_true')
    ap.add_argument('-y', dest='yacc', action='store_true')
    ap.add_argument('-p', dest='name_prefix')
    ap.add_argument('-D', dest='defines_list', action='append', default=[])
    ap.add_argument('grammar')
    opts = ap.parse_args(argv[1:])
    g = Grammar(opts.grammar.split('/')[-1], opts)
    g.ensure_locations = False
    for d in opts.defines_list:
        name, _, value = d.partition('=')
        g.define(name, value, 'keyword', (-1, -1), (-1, -1), how=0)
    if opts.trace:
        g.define('parse.trace', '', 'keyword', (-1, -1), (-1, -1), how=0)
    parse(open(opts.grammar).read(), g)
    number_symbols(g)
    for name, value in (('lr.keep-unreachable-state', 'false'), ('lr.type', 'lalr'),
                        ('lr.default-reduction', 'most')):
        g.default(name, value)
        g.muscles['percent_define_quarn_variables(%s)' % name] = ''
    t = Tables(g)
    stream = composites(g)
    if g.ensure_locations:
        g.ensure('locations', (1, 1), (1, 1))
    muscles(g, t, opts)
    out = [stream]
    for key, value in g.muscles.items():
        out.append('m4_define([q4_%s],\n[[%s]])\n\n\n' % (key, value))
    sys.stdout.write(''.join(out))
    return 0


if __name__ == '__main__':
    try:
        sys.exit(main(sys.argv))
    except GrammarError as e:
        sys.stderr.write('mkmuscles.py: %s\n' % e)
        sys.exit(1)
