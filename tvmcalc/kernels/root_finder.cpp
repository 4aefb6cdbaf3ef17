// The root finder of rate and irr.
//
// Secant steps from the guess find the root near it quickly when the
// function is tame there. They fail in known ways: on the steep, convex
// curves of deeply negative returns a step jumps out of the domain
// (1 + x <= 0), and on the flat tails of large rates the steps grow instead
// of shrinking. Either way the search falls back to bracketing: it widens
// around the best point seen, geometrically towards the lower bound and away
// from it, until two points have values of opposite sign, and then closes
// the bracket with Brent's method (inverse interpolation guarded by
// bisection), which cannot fail once a sign change is held. Every phase is
// capped, so every search ends.
#include <array>
#include <cfloat>
#include <cmath>

#include "tvmcalc/kernels/float_scope.h"
#include "tvmcalc/kernels/kernels.h"

namespace tvmcalc::kernels {

namespace {

constexpr int kMaxEvaluations = 400;
constexpr int kMaxSecantSteps = 60;
constexpr int kWidenings = 150;
// Roots are refined to a few units in the last place, and near zero to this
// absolute floor.
constexpr long double kAbsoluteFloor = 1e-18L;

constexpr double kZeroNeighbourhood = 1e-12;

long double closeness(long double x) { return 4.0L * DBL_EPSILON * std::fabs(x) + kAbsoluteFloor; }

struct Point {
  double x;
  long double f;  // finite, or an infinity whose sign is meaningful
};

bool opposite(long double a, long double b) { return (a < 0.0L) != (b < 0.0L); }

// A value as a double of the same sign: one too small for a double keeps
// its sign as the smallest one, one too large as an infinity.
double narrow(long double f) {
  const double d = static_cast<double>(f);
  if (d == 0.0 && f != 0.0L) return f < 0.0L ? -DBL_TRUE_MIN : DBL_TRUE_MIN;
  return d;
}

// What one evaluation gave.
enum class Eval {
  value,    // a usable value, not zero
  root,     // the value is exactly zero
  outside,  // no usable value there
  stopped,  // the function ended the search
  capped,   // the evaluation budget is spent
};

// How a phase ended.
enum class Phase { found, give_up, stopped };

class Search {
 public:
  Search(RootFunction f, double tolerance, double lower)
      : m_f(f), m_tolerance(tolerance), m_lower(lower) {}

  RootResult run(double guess) {
    if (!std::isfinite(guess) || guess <= m_lower) guess = m_lower + 1.0;
    Phase phase = run_secant(guess);
    if (phase == Phase::give_up) phase = widen();
    switch (phase) {
      case Phase::found:
        polish_zero();
        return {Status::ok, m_root, m_evaluations};
      case Phase::stopped:
        return {Status::aborted, 0.0, m_evaluations};
      case Phase::give_up:
        break;
    }
    return {Status::no_convergence, 0.0, m_evaluations};
  }

 private:
  // Evaluates f at x, keeping the best point and the tightest sign change
  // (unless the bracket is being closed, which keeps its own).
  Eval evaluate(double x, long double& fx) {
    if (m_evaluations >= kMaxEvaluations) return Eval::capped;
    // A point beyond the range of a double is no root, whatever f says there.
    if (!std::isfinite(x)) return Eval::outside;
    ++m_evaluations;
    const RootSample s = m_f(x);
    if (s.kind == RootSample::Kind::stop) return Eval::stopped;
    if (s.kind == RootSample::Kind::outside || std::isnan(s.value)) return Eval::outside;
    fx = s.value;
    if (fx == 0.0L) {
      m_root = x;
      return Eval::root;
    }
    if (m_closing) return Eval::value;
    const Point p{x, fx};
    if (!m_have_best || std::fabs(fx) < std::fabs(m_best.f)) {
      m_best = p;
      m_have_best = true;
    }
    for (int i = 0; i < m_count; ++i) {
      if (!opposite(m_points[i].f, fx)) continue;
      if (!m_bracketed || std::fabs(m_points[i].x - x) < std::fabs(m_low.x - m_high.x)) {
        m_low = m_points[i];
        m_high = p;
        m_bracketed = true;
      }
    }
    if (m_count < static_cast<int>(m_points.size())) m_points[m_count++] = p;
    return Eval::value;
  }

  // A rate of exactly 0 is a common answer (a loan without interest), but
  // the steps only creep up to it, and near 0 the function often rounds to
  // exactly 0 over a small neighbourhood. A root found within that
  // neighbourhood is 0 itself when the function vanishes there too.
  void polish_zero() {
    if (m_root == 0.0 || std::fabs(m_root) > kZeroNeighbourhood || !(0.0 > m_lower)) return;
    const double found = m_root;
    long double f0 = 0.0L;
    if (evaluate(0.0, f0) != Eval::root) m_root = found;
  }

  // Maps an evaluation that cannot go on to the end of a phase.
  static Phase end_of(Eval e) {
    if (e == Eval::root) return Phase::found;
    if (e == Eval::stopped) return Phase::stopped;
    return Phase::give_up;
  }

  Phase run_secant(double x0) {
    long double f0 = 0.0L, f1 = 0.0L;
    Eval e = evaluate(x0, f0);
    if (e != Eval::value) return end_of(e);
    double x1 = x0 + 1e-3 * std::fmax(1.0, std::fabs(x0));
    e = evaluate(x1, f1);
    if (e != Eval::value) return end_of(e);
    long double last_step = INFINITY;
    int strikes = 0;
    for (int k = 0; k < kMaxSecantSteps; ++k) {
      if (f1 == f0 || std::isinf(f0) || std::isinf(f1)) break;
      const long double next = x1 - f1 * (static_cast<long double>(x1) - x0) / (f1 - f0);
      if (next < x1) m_prefer = Prefer::down;
      if (next > x1) m_prefer = Prefer::up;
      if (!std::isfinite(static_cast<double>(next)) || next <= m_lower) break;
      const long double step = std::fabs(next - x1);
      if (step <= closeness(x1)) return confirm(static_cast<double>(next), step);
      if (step >= last_step && ++strikes >= 2) break;
      last_step = step;
      x0 = x1;
      f0 = f1;
      x1 = static_cast<double>(next);
      e = evaluate(x1, f1);
      if (e == Eval::stopped || e == Eval::root) return end_of(e);
      if (e != Eval::value) break;
      // A sign change is worth more than any further secant step.
      if (m_bracketed) return close_bracket();
    }
    if (m_bracketed) return close_bracket();
    // Steps that closed within the caller's tolerance and then stalled have
    // found the root if it shows a sign change right beside it; a function
    // that only creeps towards zero (as some do towards the lower bound) has
    // not.
    if (last_step <= m_tolerance) return confirm(x1, last_step);
    return Phase::give_up;
  }

  // A tiny secant step says little when the slope it used was poor (one
  // value far larger than the other): the point counts as the root only
  // once values of opposite sign are found right beside it.
  Phase confirm(double x, long double step) {
    const double delta = static_cast<double>(2.0L * closeness(x) + step);
    for (const double probe : {x, x - delta, x + delta}) {
      if (!(probe > m_lower)) continue;
      long double f = 0.0L;
      const Eval e = evaluate(probe, f);
      if (e == Eval::root || e == Eval::stopped) return end_of(e);
      if (e == Eval::capped) return Phase::give_up;
      if (m_bracketed && std::fabs(m_low.x - m_high.x) <= 2.0 * delta) return close_bracket();
    }
    return Phase::give_up;
  }

  // Widens around the best point, alternately towards the lower bound
  // (halving the distance to it) and away from it (doubling the distance),
  // until a sign change is held; then closes the bracket. A side that meets
  // a point without a value has found the edge of where the function can be
  // evaluated (overflow near the bound, or far out): it closes in on that
  // edge by halving, since a root may lie just inside it.
  Phase widen() {
    if (!m_bracketed && m_have_best) {
      struct Side {
        double inner;     // the last point with a value
        double outer;     // the nearest point without one, once met
        bool edge_known;  // outer is set
        bool open;
        bool up;
      };
      Side sides[2] = {{m_best.x, 0.0, false, true, false}, {m_best.x, 0.0, false, true, true}};
      for (int k = 0; k < kWidenings && !m_bracketed; ++k) {
        bool any_open = false;
        for (Side& side : sides) {
          if (!side.open || m_bracketed) continue;
          // The side the secant steps pointed to is probed every round, the
          // other one every third round (or every round once the preferred
          // side is spent).
          const bool preferred = m_prefer == Prefer::none || side.up == (m_prefer == Prefer::up);
          const Side& other = &side == &sides[0] ? sides[1] : sides[0];
          if (!preferred && other.open && k % 3 != 2) continue;
          double x;
          if (side.edge_known) {
            x = side.inner + 0.5 * (side.outer - side.inner);
            if (std::fabs(side.outer - side.inner) <= closeness(side.inner) || x == side.inner ||
                x == side.outer) {
              side.open = false;
              continue;
            }
          } else {
            // Far from the bound the steps grow with the distance (squaring
            // it, or taking its root), so a search that starts far out, or
            // whose root lies far out, covers the range of a double in a few
            // dozen steps rather than a thousand.
            const double reach = side.inner - m_lower;
            if (side.up) {
              x = m_lower + (reach > 4.0 ? reach * reach : 2.0 * reach);
            } else {
              x = m_lower + (reach > 4.0 ? std::sqrt(reach) : 0.5 * reach);
            }
            if (!std::isfinite(x) || !(x > m_lower) || x == side.inner) {
              side.open = false;
              continue;
            }
          }
          any_open = true;
          long double f = 0.0L;
          const Eval e = evaluate(x, f);
          if (e == Eval::root || e == Eval::stopped) return end_of(e);
          if (e == Eval::capped) return Phase::give_up;
          if (e == Eval::outside) {
            side.outer = x;
            side.edge_known = true;
          } else {
            side.inner = x;
          }
        }
        if (!any_open && !sides[0].open && !sides[1].open) break;
      }
    }
    return m_bracketed ? close_bracket() : Phase::give_up;
  }

  // Brent's method on the held sign change [m_low, m_high], in double: the
  // values come from double arithmetic, and long double costs several times
  // as much a step on some processors. A value beyond the range of a double
  // keeps its sign as an infinity, which the steps read as a bisection.
  Phase close_bracket() {
    m_closing = true;
    double a = m_low.x, fa = narrow(m_low.f), b = m_high.x, fb = narrow(m_high.f);
    double c = a, fc = fa, d = b - a, e = d;
    for (;;) {
      if (opposite(fb, fc) == false) {
        c = a;
        fc = fa;
        d = e = b - a;
      }
      if (std::fabs(fc) < std::fabs(fb)) {
        a = b;
        b = c;
        c = a;
        fa = fb;
        fb = fc;
        fc = fa;
      }
      const double tol = static_cast<double>(closeness(b));
      const double m = 0.5 * (c - b);
      if (std::fabs(m) <= tol) {
        m_root = b;
        return Phase::found;
      }
      if (std::fabs(e) < tol || std::fabs(fa) <= std::fabs(fb)) {
        d = e = m;
      } else {
        double p, q;
        const double s = fb / fa;
        if (a == c) {
          p = 2.0 * m * s;
          q = 1.0 - s;
        } else {
          const double qa = fa / fc, r = fb / fc;
          p = s * (2.0 * m * qa * (qa - r) - (b - a) * (r - 1.0));
          q = (qa - 1.0) * (r - 1.0) * (s - 1.0);
        }
        if (p > 0.0) {
          q = -q;
        } else {
          p = -p;
        }
        const double previous = e;
        e = d;
        if (2.0 * p < 3.0 * m * q - std::fabs(tol * q) && p < std::fabs(0.5 * previous * q)) {
          d = p / q;
        } else {
          d = e = m;
        }
      }
      a = b;
      fa = fb;
      double step = std::fabs(d) > tol ? d : (m > 0.0 ? tol : -tol);
      long double fnew = 0.0L;
      Eval ev;
      // A point without a value inside the bracket: step back towards the
      // best point, which has one, until a value comes.
      for (;;) {
        const double next = b + step;
        ev = evaluate(next, fnew);
        if (ev != Eval::outside || std::fabs(step) <= tol) {
          b = next;
          break;
        }
        step *= 0.5;
      }
      if (ev == Eval::root || ev == Eval::stopped) return end_of(ev);
      if (ev != Eval::value) {
        // No value inside the bracket, or no budget left: what is held
        // still counts when it is within the caller's tolerance.
        if (std::fabs(c - a) <= m_tolerance) {
          m_root = std::fabs(fa) <= std::fabs(fc) ? a : c;
          return Phase::found;
        }
        return Phase::give_up;
      }
      fb = narrow(fnew);
    }
  }

  RootFunction m_f;
  double m_tolerance;
  double m_lower;
  int m_evaluations = 0;
  double m_root = 0.0;
  bool m_have_best = false;
  Point m_best{0.0, 0.0L};
  bool m_bracketed = false;
  Point m_low{0.0, 0.0L};
  Point m_high{0.0, 0.0L};
  // Only the first m_count points are ever read.
  std::array<Point, 128> m_points;
  int m_count = 0;
  bool m_closing = false;
  // Where the last secant step pointed: the side the root most likely lies.
  enum class Prefer { none, down, up } m_prefer = Prefer::none;
};

}  // namespace

RootResult find_root(RootFunction f, double guess, double tolerance, double lower_bound) {
  detail::LongFloatScope scope;
  Search search(f, tolerance, lower_bound);
  return search.run(guess);
}

}  // namespace tvmcalc::kernels
