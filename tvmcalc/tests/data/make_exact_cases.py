#!/usr/bin/env python3
"""Writes exact_cases.tsv: demanding calls of the pack's functions with their
exact values, computed once in exact rational arithmetic (fractions) or, where
the value is irrational, with 80 significant decimal digits (decimal).

Each line: the call as the evaluator reads it, a tab, the exact value to 25
significant digits (or an error line such as "#ERR 0 overflow"), a tab, and
the scale of the allowed error: the largest of 1, |exact| and, for results
that are money, the call's money arguments. The tests allow 1e-12 * scale.

Python's standard library only. Run it from anywhere; it writes beside itself.
"""
from decimal import Decimal, getcontext
from fractions import Fraction as F
import os

getcontext().prec = 80

# ---------------------------------------------------------------- helpers

def D(x):
    """A Fraction or float as a Decimal at the working precision."""
    if isinstance(x, Decimal):
        return +x
    if isinstance(x, (float, int)):
        x = F(x)
    return Decimal(x.numerator) / Decimal(x.denominator)


def fmt(x):
    return format(D(x) if not isinstance(x, Decimal) else x, '.25g')


def exact(n):
    """The number type of a term of n periods: exact fractions where their
    size stays small, 80-digit decimals beyond (the forms used have no
    cancellation that could eat 80 digits)."""
    return F if n <= 1500 else (lambda x: D(F(x)))


def payment(r, n, pv, fv, t):
    """M of the period functions: the payment as an amount."""
    P = (1 + r) ** n
    return r * (pv * P + fv) / ((1 + r * t) * (P - 1))


def walk_all(r, n, pv, fv, t):
    """The literal period walk, exactly: the results of ipmt and ppmt for
    every period, as lists indexed by period - 1."""
    M = payment(r, n, pv, fv, t)
    B = pv - M if t == 1 else pv
    interest, principal = [F(0)] * t, [-M] * t
    for i in range(t + 1, n + 1):
        interest.append(-(B * r))
        principal.append(-(M - B * r))
        B = B * (1 + r) - M
    return interest, principal


def walk(r, n, pv, fv, t, per):
    i, p = walk_all(r, n, pv, fv, t)
    return i[per - 1], p[per - 1]


def closed(r, n, pv, fv, t, per):
    """The same values from the balances at the two ends (see the kernels)."""
    M = payment(r, n, pv, fv, t)
    if per <= t:
        return F(0), -M
    v = 1 / (1 + r)
    m = n - per + 1
    b_end = -fv * v ** t
    principal = v ** m * (M - r * b_end)
    return -(M - principal), -principal


def run(r, n, pv, t, start, end):
    """cumint and cumprn exactly: sums of the closed per-period values."""
    M = payment(r, n, pv, 0, t)
    v = 1 / (1 + r)
    first = max(start, t + 1)
    principal = 0 * r
    if first <= end:
        # balance before first less balance after end (fv 0)
        principal = v ** (n - end) * (1 - v ** (end - first + 1)) * M / r
    interest = (end - first + 1) * M - principal if first <= end else 0 * r
    if t == 1 and start == 1:
        principal += M
    return -interest, -principal


def root(f, lo, hi, steps=400):
    """A sign change of f in [lo, hi], closed by bisection in Decimal."""
    flo = f(lo)
    assert (flo < 0) != (f(hi) < 0), (lo, hi)
    for _ in range(steps):
        mid = (lo + hi) / 2
        fm = f(mid)
        if fm == 0:
            return mid
        if (fm < 0) == (flo < 0):
            lo, flo = mid, fm
        else:
            hi = mid
    return (lo + hi) / 2


def rate_root(n, pmt, pv, fv, t):
    pmt, pv, fv = D(pmt), D(pv), D(fv)

    def h(r):
        if r == 0:
            return pmt * n + pv + fv
        v = 1 / (1 + r)
        vn = v ** n
        return pv + fv * vn + pmt * (1 + r * t) * (1 - vn) / r
    return h


def num(x):
    return repr(float(x)) if not isinstance(x, int) else str(x)


def vec(xs):
    return '{' + ';'.join(repr(float(x)) for x in xs) + '}'


cases = []


def add(call, exact, *money):
    if isinstance(exact, str):
        cases.append((call, exact, '1'))
        return
    e = D(exact)
    scale = max([Decimal(1), abs(e)] + [abs(D(F(m))) for m in money])
    cases.append((call, fmt(e), format(scale, '.6g')))

# ---------------------------------------------------------------- the cases

# Period walks whose balance, carried forward, loses every digit.
for r, per, n, pv, fv, t in [
        (0.1, 500, 500, 100.0, 0.0, 0),
        (0.1, 1000, 1000, 100.0, 0.0, 0),
        (0.0236, 3000, 3000, 342248.3125, 0.0, 0),
        (2.5995025634765625, 4953, 4983, 925451.3125, -639892.125, 1),
        (1e-9, 10000, 10000, 250000.0, 0.0, 0),
        (1e-9, 1, 10000, 250000.0, -1000.0, 1),
        (0.004, 360, 360, 250000.0, 0.0, 0),
        (10.0, 9999, 10000, 1e6, 5e5, 0),
        (10.0, 2, 10000, -1e6, 0.0, 1),
        (0.5, 10000, 10000, 1000.0, -2000.0, 0),
        (3e-5, 7777, 10000, 123456.78, 9876.5, 1)]:
    X = exact(n)
    fr, fpv, ffv = X(r), X(pv), X(fv)
    i_val, p_val = closed(fr, n, fpv, ffv, t, per)
    if n <= 1000:
        assert (i_val, p_val) == walk(fr, n, fpv, ffv, t, per)
    add(f"ipmt({num(r)}, {per}, {n}, {num(pv)}, {num(fv)}, {t})", i_val, pv, fv)
    add(f"ppmt({num(r)}, {per}, {n}, {num(pv)}, {num(fv)}, {t})", p_val, pv, fv)
# a negative rate, which only ppmt takes
for r, per, n, pv, t in [(-0.1, 3, 40, 1000.0, 0), (-0.5, 30, 60, 1e5, 1)]:
    i_val, p_val = walk(F(r), n, F(pv), F(0), t, per)
    add(f"ppmt({num(r)}, {per}, {n}, {num(pv)}, 0, {t})", p_val, pv)

for r, n, pv, s, e, t in [
        (0.1, 500, 100.0, 1, 500, 0),
        (0.1, 1000, 100.0, 1, 1000, 0),
        (1e-9, 10000, 250000.0, 1, 10000, 0),
        (1e-9, 10000, 250000.0, 5000, 5001, 1),
        (10.0, 10000, 1e6, 1, 10000, 1),
        (10.0, 10000, 1e6, 9990, 10000, 0),
        (0.005, 360, 200000.0, 13, 24, 0),
        (0.0236, 3000, 342248.3125, 2900, 3000, 1),
        (0.0236, 3000, 342248.3125, 1, 1, 1)]:
    X = exact(n)
    ci, cp = run(X(r), n, X(pv), t, s, e)
    if n <= 1000:
        wis, wps = walk_all(F(r), n, F(pv), F(0), t)
        wi, wp = sum(wis[s - 1:e]), sum(wps[s - 1:e])
        assert (ci, cp) == (wi, wp)
    add(f"cumint({num(r)}, {n}, {num(pv)}, {s}, {e}, {t})", ci, pv)
    add(f"cumprn({num(r)}, {n}, {num(pv)}, {s}, {e}, {t})", cp, pv)

# A loan of 2^31 - 1 periods, near its end: the same closed forms in decimal,
# since (1 + r)^n has no exact form of a size worth writing.
r, n, pv, s, e = Decimal('0.1'), 2147483647, Decimal(100), 2147483640, 2147483647
r = D(0.1)
v = 1 / (1 + r)
M = r * pv / (1 - v ** n)
principal = v ** (n - e) * (1 - v ** (e - s + 1)) * M / r
add(f"cumint(0.1, {n}, 100, {s}, {e}, 0)", -((e - s + 1) * M - principal), 100)
add(f"cumprn(0.1, {n}, 100, {s}, {e}, 0)", -principal, 100)
add(f"ipmt(0.1, {n}, {n}, 100, 0, 0)", -(M - v * M), 100)
add(f"ppmt(0.1, {n - 1}, {n}, 100, 0, 1)", -(v ** 2 * M / (1 + r)), 100)

# Closed forms over the whole range of rates and terms.
for r, n, pmt, pv, fv, t in [
        (1e-9, 100000, -1000.0, 5e6, 0.0, 0),
        (1e-9, 1, -1000.0, 5e6, 3.0, 1),
        (10.0, 288, -1.0, 3.0, 0.0, 0),
        (10.0, 100000, -1000.0, 1e6, 0.0, 1),
        (0.005, 360, -1199.1, 200000.0, 0.0, 0),
        (3.5e-7, 77777, -12.5, 1000.0, -500.0, 1),
        (0.75, 1200, -3.0, 7.0, 11.0, 0)]:
    X = exact(n)
    fr, fpmt, fpv, ffv = X(r), X(pmt), X(pv), X(fv)
    P = (1 + fr) ** n
    fv_val = -fpv * P - fpmt * (1 + fr * t) * (P - 1) / fr
    if abs(fv_val) < 10 ** 300:
        add(f"fv({num(r)}, {n}, {num(pmt)}, {num(pv)}, {t})", fv_val, pmt, pv)
    pv_val = -(ffv + fpmt * (1 + fr * t) * (P - 1) / fr) / P
    add(f"pv({num(r)}, {n}, {num(pmt)}, {num(fv)}, {t})", pv_val, pmt, fv)
    pmt_val = -fr * (fpv * P + ffv) / ((1 + fr * t) * (P - 1))
    add(f"pmt({num(r)}, {n}, {num(pv)}, {num(fv)}, {t})", pmt_val, pv, fv)
add("fv(10, 300, -1, 1)", "#ERR 0 overflow")

# nper, the payment within 1e-10 of the interest and elsewhere.
for r, pmt, pv, fv, t in [
        (0.01, -1000.0000001, 100000.0, 0.0, 0),
        (1e-9, -2.5000000002500001e-4, 250000.0, 0.0, 0),
        (0.05, -47.61904762380953, 1000.0, 0.0, 1),
        (0.1, -150.0, 1000.0, 0.0, 0),
        (1e-9, -100.0, 1000.0, 500.0, 1),
        (10.0, -2e6, 1e5, 0.0, 0)]:
    fr, fpmt, fpv, ffv = F(r), F(pmt), F(pv), F(fv)
    A = fpmt * (1 + fr * t)
    B = A + fpv * fr
    Q = (A - ffv * fr) / B
    assert Q > 0
    val = D(Q).ln() / D(1 + fr).ln()
    add(f"nper({num(r)}, {num(pmt)}, {num(pv)}, {num(fv)}, {t})", val)

# rate on long terms, tiny and large rates.
for n, r, pv, fv, t in [
        (39223, None, 9891135.9375, 0.0, 0),
        (10000, 0.0004, 250000.0, 0.0, 0),
        (100000, 3e-6, 1e6, -2e5, 1),
        (862, 1.5, 1000.0, 0.0, 0),
        (5000, 9.5, 1000.0, 100.0, 1),
        (360, 0.005, 200000.0, 0.0, 0),
        (20000, 1e-8, 1e5, 0.0, 0)]:
    if r is None:
        pmt = -252.18347707828235
        lo, hi = Decimal('1e-10'), Decimal('1e-8')
    else:
        fr = exact(n)(r)
        P = (1 + fr) ** n
        pmt = float(-fr * (exact(n)(pv) * P + exact(n)(fv)) / ((1 + fr * t) * (P - 1)))
        lo, hi = D(F(r)) / 2, D(F(r)) * 2
    val = root(rate_root(n, F(pmt), F(pv), F(fv), t), lo, hi)
    add(f"rate({n}, {num(pmt)}, {num(pv)}, {num(fv)}, {t})", val)

# irr: many flows, far guesses.
def irr_value(flows, lo, hi):
    fl = [D(F(x)) for x in flows]

    def f(x):
        y = 1 / (1 + x)
        s = Decimal(0)
        for v in reversed(fl):
            s = s * y + v
        return s
    return root(f, Decimal(lo), Decimal(hi), 300)

add("irr({0;1;-1}, 1e308)", 0)
flows = [-1500.0] + [1.0] * 1999
add(f"irr({vec(flows)})", irr_value(flows, '0.0001', '0.01'))
flows = [-1e6] + [((k * 7919) % 1000) * 1.5 + 100 for k in range(1, 2000)]
add(f"irr({vec(flows)}, 5)", irr_value(flows, '1e-4', '1'))
flows = [1000.0] + [-0.5] * 1998 + [-2000.0]
add(f"irr({vec(flows)})", irr_value(flows, '-0.9', '0.5'))

# npv, fvc, fvadj, mirr over long series (sums in decimal).
def disc_sum(values, r):
    y = 1 / (1 + D(F(r)))
    s = Decimal(0)
    for v in reversed(values):
        s = s * y + D(F(v))
    return s * y

flows = [((k * 104729) % 2001) - 1000.5 for k in range(2000)]
for r in (1e-9, 0.07, 9.0):
    add(f"npv({num(r)}, {vec(flows)})", disc_sum(flows, r), *flows)
    s = Decimal(0)
    g = 1 + D(F(r))
    for v in flows:
        s = s * g + D(F(v))
    if abs(s) < Decimal('1e300'):
        add(f"fvc({num(r)}, {vec(flows)})", s, *flows)
rates = [(((k * 31) % 200) - 100) / 1000.0 for k in range(2000)]
val = Decimal(1000)
for g in rates:
    val = val * (1 + D(F(g)))
add(f"fvadj(1000, {vec(rates)})", val, 1000)
for fr, rr in ((0.1, 0.12), (1e-9, 1e-9), (5.0, 0.5)):
    n = len(flows)
    pos = disc_sum([v if v > 0 else 0.0 for v in flows], rr)
    neg = disc_sum([v if v <= 0 else 0.0 for v in flows], fr)
    ratio = -pos * (1 + D(F(rr))) ** n / (neg * (1 + D(F(fr))))
    val = (ratio.ln() / (n - 1)).exp() - 1
    add(f"mirr({vec(flows)}, {num(fr)}, {num(rr)})", val)

# Rate conversion and compound growth.
for rate, npery in ((0.12, 12.0), (1e-9, 365.0), (10.0, 0.25), (5e-12, 1e6), (0.3, 3.7)):
    val = (D(npery) * (1 + D(F(rate)) / D(npery)).ln()).exp() - 1
    add(f"eff({num(rate)}, {num(npery)})", val)
for e, npery in ((0.126825030131970, 12.0), (1e-9, 365.0), (10.0, 0.25), (-0.5, 1e6)):
    val = (((1 + D(F(e))).ln() / D(npery)).exp() - 1) * D(npery)
    add(f"nom({num(e)}, {num(npery)})", val)
for rate, pv, fv in ((1e-9, 100.0, 100.0000001), (10.0, 1.0, 1e300), (0.1, 100.0, 121.0),
                     (-0.999, 5.0, 1.0), (0.05, 1e6, 999999.9999999)):
    val = (D(F(fv)) / D(F(pv))).ln() / (1 + D(F(rate))).ln()
    add(f"cnper({num(rate)}, {num(pv)}, {num(fv)})", val)
for n, pv, fv in ((100000, 100.0, 100.0001), (3, 1.0, 1.0000000000000002), (2, 100.0, 121.0), (1, 1e-150, 1e150),
                  (7, 3.0, 2.0)):
    val = ((D(F(fv)) / D(F(pv))).ln() / n).exp() - 1
    add(f"crate({n}, {num(pv)}, {num(fv)})", val)

# Fractional prices.
def k_scale(f):
    s, p = 1, 1
    while p < f:
        p *= 10
        s *= 10
    return s

for price, frac in ((1.02, 16.0), (-1.02, 16.0), (123456.09, 100.0), (1.1, 32.0), (7.7, 9.9)):
    f = int(frac)
    whole = int(price)
    part = F(price) - whole
    add(f"DOLLARDE({num(price)}, {num(frac)})", whole + part * k_scale(f) / f, price)
    add(f"DOLLARFR({num(price)}, {num(frac)})", whole + part * f / k_scale(f), price)

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, 'exact_cases.tsv'), 'w') as out:
    out.write('# call\texact value\tscale (written by make_exact_cases.py)\n')
    for call, exact, scale in cases:
        out.write(f"{call}\t{exact}\t{scale}\n")
print(len(cases), 'cases')
