"""Answer keys written from expressions.

Reads answers written as on paper ("-3/2x+3", "x^2+1", "(3/2, 5/2)"),
finds the forms a student rightly writes for each, and turns every form into
the cells of an answer field: (character, position, exponent), position
"futuu" (normal), "bunbo" (denominator) or "bunsi" (numerator), a fraction
stored denominator first and the comma stored as "|".  See answer_keys.txt."""
import itertools
from fractions import Fraction

N, D, U = "futuu", "bunbo", "bunsi"
MAX_FORMS = 10    # key alternatives a field holds
MAX_CELLS = 50    # characters an answer field holds
MAX_FRACTIONS = 16


class AnswerKeyError(ValueError):
    pass


# ------------------------------------------------------------------ reading

RELATIONS = {"<=": "≦", ">=": "≧", "≦": "≦", "≧": "≧", "=": "=", "<": "<", ">": ">"}


def tokens(text):
    out, i = [], 0
    text = text.replace("−", "-").replace("*", "×").replace("pi", "π")
    while i < len(text):
        c = text[i]
        if c.isspace():
            i += 1
        elif c.isdigit() or c == ".":
            j = i
            while j < len(text) and (text[j].isdigit() or text[j] == "."):
                j += 1
            out.append(("num", text[i:j]))
            i = j
        elif text[i:i + 2] in RELATIONS:
            out.append(("rel", RELATIONS[text[i:i + 2]]))
            i += 2
        elif c in RELATIONS:
            out.append(("rel", RELATIONS[c]))
            i += 1
        elif "a" <= c <= "z" or c == "π":
            out.append(("var", c))
            i += 1
        elif c in "+-±×÷/^(),":
            out.append((c, c))
            i += 1
        else:
            raise AnswerKeyError(f"'{c}' is not part of an answer: {text}")
    return out


class Parser:
    """tuple = relation {"," relation}; relation = sum {sign sum};
    sum = [+-±] term {+-± term}; term = frac {×÷ frac | frac};
    frac = power ["/" power]; power = atom ["^" atom];
    atom = number | letter | π | "(" tuple ")"."""

    def __init__(self, text):
        self.text, self.t, self.i = text, tokens(text), 0

    def peek(self):
        return self.t[self.i][0] if self.i < len(self.t) else None

    def take(self):
        tok = self.t[self.i]
        self.i += 1
        return tok

    def fail(self, what):
        raise AnswerKeyError(f"{what} in: {self.text}")

    def parse(self):
        node = self.tuple()
        if self.i != len(self.t):
            self.fail(f"unexpected '{self.t[self.i][1]}'")
        return node

    def tuple(self):
        kids = [self.relation()]
        while self.peek() == ",":
            self.take()
            kids.append(self.relation())
        return kids[0] if len(kids) == 1 else ("tuple", kids)

    def relation(self):
        kids, signs = [self.sum()], []
        while self.peek() == "rel":
            signs.append(self.take()[1])
            kids.append(self.sum())
        return kids[0] if len(kids) == 1 else ("rel", kids, signs)

    SIGNS = {"-": "neg", "+": "pos", "±": "pm"}

    def sum(self):
        kids = []
        if self.peek() in self.SIGNS:
            kids.append((self.SIGNS[self.take()[0]], self.term()))
        else:
            kids.append(self.term())
        while self.peek() in self.SIGNS:
            sign = self.take()[0]
            term = self.term()
            kids.append(term if sign == "+" else (self.SIGNS[sign], term))
        return kids[0] if len(kids) == 1 else ("sum", kids)

    def term(self):
        kids = [(" ", self.frac())]
        while True:
            if self.peek() in ("×", "÷"):
                op = self.take()[0]
                kids.append((op, self.frac()))
            elif self.peek() in ("var", "("):
                kids.append((" ", self.frac()))
            else:
                break
        return kids[0][1] if len(kids) == 1 else ("prod", kids)

    def frac(self):
        top = self.power()
        if self.peek() != "/":
            return top
        self.take()
        return ("frac", top, self.power())

    def power(self):
        base = self.atom()
        if self.peek() != "^":
            return base
        self.take()
        return ("pow", base, self.atom())

    def atom(self):
        kind = self.peek()
        if kind is None:
            self.fail("the answer stops early")
        if kind in ("num", "var"):
            return self.take()
        if kind == "(":
            self.take()
            inner = self.tuple()
            if self.peek() != ")":
                self.fail("'(' is not closed")
            self.take()
            return ("paren", inner)
        self.fail(f"'{self.t[self.i][1]}' where a number or letter belongs")


def parse(text):
    return Parser(text).parse()


# ------------------------------------------------------------------ forms

def decimal_of(node):
    """The terminating decimal of a fraction of two whole numbers, else None."""
    if node[0] != "frac" or node[1][0] != "num" or node[2][0] != "num":
        return None
    if "." in node[1][1] or "." in node[2][1]:
        return None
    value = Fraction(int(node[1][1]), int(node[2][1]))
    den = value.denominator
    for p in (2, 5):
        while den % p == 0:
            den //= p
    if den != 1:
        return None
    whole, rest = divmod(value.numerator, value.denominator)
    digits = ""
    while rest:
        rest *= 10
        digits += str(rest // value.denominator)
        rest %= value.denominator
    return ("num", f"{whole}.{digits}" if digits else str(whole))


def leading_fraction(term):
    """The fraction a term starts with (the term itself or its first factor)."""
    if term[0] == "frac":
        return term
    if term[0] == "prod" and term[1][0][1][0] == "frac":
        return term[1][0][1]
    return None


def with_leading(term, new):
    if term[0] == "frac":
        return new
    return ("prod", [(" ", new)] + term[1][1:])


def term_forms(term):
    """The term as written and with its fraction coefficient as a decimal."""
    forms = [term]
    frac = leading_fraction(term)
    decimal = decimal_of(frac) if frac else None
    if decimal:
        forms.append(with_leading(term, decimal))
    return forms


def signed_terms(node):
    """A sum as (sign, term) pairs; sign "+", "-" or "±"."""
    kids = node[1] if node[0] == "sum" else [node]
    out = []
    for k in kids:
        if k[0] == "neg":
            out.append(("-", k[1]))
        elif k[0] == "pm":
            out.append(("±", k[1]))
        elif k[0] == "pos":
            out.append(("+", k[1]))
        else:
            out.append(("+", k))
    return out


def sum_forms(node):
    terms = signed_terms(node)
    leading_plus = node[0] == "pos" or (node[0] == "sum" and node[1][0][0] == "pos")
    results = []
    for order in itertools.permutations(range(len(terms))):
        choices = [[(terms[i][0], t) for t in term_forms(terms[i][1])] for i in order]
        for picked in itertools.product(*choices):
            firsts = []
            sign, term = picked[0]
            if sign == "+":
                firsts.append(("pos", term) if leading_plus and order[0] == 0 else term)
            elif sign == "-":
                firsts.append(("neg", term))
                frac = leading_fraction(term)
                if frac:  # the minus in the numerator instead
                    firsts.append(with_leading(term, ("frac", ("neg", frac[1]), frac[2])))
            else:
                firsts.append(("pm", term))
            rest = []
            for sign, term in picked[1:]:
                rest.append(term if sign == "+" else ({"-": "neg", "±": "pm"}[sign], term))
            for first in firsts:
                kids = [first] + rest
                results.append(kids[0] if len(kids) == 1 else ("sum", kids))
    return results


def forms(node):
    """Every form of an answer, the answer as written first."""
    if node[0] == "paren" and node[1][0] == "tuple":
        return [("paren", f) for f in forms(node[1])]
    if node[0] == "tuple":
        return [("tuple", list(c)) for c in itertools.product(*(forms(k) for k in node[1]))]
    if node[0] == "rel":
        return [("rel", list(c), node[2]) for c in itertools.product(*(forms(k) for k in node[1]))]
    return sum_forms(node)


# ------------------------------------------------------------------ cells

def strip_paren(node):
    return node[1] if node[0] == "paren" else node


def cells(node, kind=N, exp=False):
    """The cells of an answer: [(char, kind, exponent)]."""
    t = node[0]
    if t in ("num", "var"):
        return [(c, kind, exp) for c in node[1]]
    if t == "paren":
        return [("(", kind, exp)] + cells(node[1], kind, exp) + [(")", kind, exp)]
    if t in ("neg", "pos", "pm"):
        return [({"neg": "-", "pos": "+", "pm": "±"}[t], kind, exp)] + cells(node[1], kind, exp)
    if t == "sum":
        out = cells(node[1][0], kind, exp)
        for k in node[1][1:]:
            out += cells(k, kind, exp) if k[0] in ("neg", "pm") else [("+", kind, exp)] + cells(k, kind, exp)
        return out
    if t == "prod":
        out = []
        for op, k in node[1]:
            if op != " ":
                out.append((op, kind, exp))
            out += cells(k, kind, exp)
        return out
    if t == "frac":
        if kind != N or exp:
            raise AnswerKeyError("a fraction inside a fraction or an exponent cannot be written in a field")
        return cells(strip_paren(node[2]), D) + cells(strip_paren(node[1]), U)
    if t == "pow":
        if exp:
            raise AnswerKeyError("an exponent of an exponent cannot be written in a field")
        return cells(node[1], kind, exp) + cells(node[2], kind, True)
    if t == "rel":
        out = cells(node[1][0], kind, exp)
        for sign, k in zip(node[2], node[1][1:]):
            out += [(sign, kind, exp)] + cells(k, kind, exp)
        return out
    if t == "tuple":
        out = cells(node[1][0], kind, exp)
        for k in node[1][1:]:
            out += [("|", kind, exp)] + cells(k, kind, exp)
        return out
    raise AnswerKeyError(f"cannot write {t}")


def text_of(key):
    """A key's cells as a line of text: 2/3 stacked shows as [3/2]."""
    out, i = "", 0
    while i < len(key):
        ch, kind, exp = key[i]
        if kind == D:
            den, num = "", ""
            while i < len(key) and key[i][1] == D:
                den += key[i][0]
                i += 1
            while i < len(key) and key[i][1] == U:
                num += key[i][0]
                i += 1
            out += f"[{num}/{den}]"
            continue
        out += ("^" if exp else "") + ("," if ch == "|" else ch)
        i += 1
    return out


def field_keys(field, answers):
    """The key cells of one field from its listed answers, in order, without
    repeats; refuses a field that would hold more than MAX_FORMS."""
    keys = []
    for answer in answers:
        for form in forms(parse(answer)):
            key = cells(form)
            if key not in keys:
                keys.append(key)
    if len(keys) > MAX_FORMS:
        listed = "; ".join(text_of(k) for k in keys)
        raise AnswerKeyError(f"field {field}: {len(keys)} forms, a field holds at most {MAX_FORMS}: {listed}")
    for key in keys:
        if len(key) > MAX_CELLS:
            raise AnswerKeyError(f"field {field}: {text_of(key)} has {len(key)} characters, at most {MAX_CELLS}")
        fractions = sum(1 for a, b in zip(key, key[1:]) if a[1] == D and b[1] == U)
        if fractions > MAX_FRACTIONS:
            raise AnswerKeyError(f"field {field}: {text_of(key)} has {fractions} fractions, at most {MAX_FRACTIONS}")
    return keys


def read_source(path):
    """answer_keys.txt -> {field: [answer, ...]}."""
    fields = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, start=1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            head, sep, body = line.partition(":")
            if not sep or not head.strip().isdigit():
                raise AnswerKeyError(f"{path}:{number}: expected 'field: answer; answer'")
            answers = [a.strip() for a in body.split(";") if a.strip()]
            if not answers:
                raise AnswerKeyError(f"{path}:{number}: field {head.strip()} has no answer")
            fields[int(head)] = answers
    return fields
