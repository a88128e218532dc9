// Closure. Every point a target keeps (a piece's end to be) is a place of
// every other target within the tolerance of it: one that passes there
// without being cut there gets a cut at the point's foot. Otherwise a
// piece's end written there would lie on that target, and a second run would
// cut it (three figures meeting within the tolerance, such as a line
// crossing another where that one touches a circle, or a fan of lines at
// shallow angles). New points are themselves such places; the rounds stop
// when no target's kept points change, or after kCloseRounds.
#include "ArcClosure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "ArcMath.h"
#include "OnCores.h"

namespace cutting::arcs {

namespace {

constexpr int kCloseRounds = 8;

// What the closure's cheap bound reads of a target, in one place: a line's
// ends (x1, y1, x2, y2 in v), or a curve's centre, radius, flatness and the
// cosine and sine of its tilt; and its largest coordinate or radius.
struct TReach {
    double v[6];
    double m;
    bool line;

    explicit TReach(const TShape& s) : v{}, m(s.m), line(s.IsLine()) {
        if (line) {
            v[0] = s.x1, v[1] = s.y1, v[2] = s.x2, v[3] = s.y2;
        } else {
            v[0] = s.cx, v[1] = s.cy, v[2] = s.r, v[3] = std::fabs(s.he), v[4] = s.ca, v[5] = s.sn;
        }
    }
};

// A lower bound of the distance from p to a target. Its rounding is far
// below half a tolerance, so a bound above 1.5 tolerances means that
// Nearest finds the target farther than the tolerance too.
double DistanceAtLeast(const TReach& s, const TArcPoint& p) {
    if (s.line) {
        const double x1 = s.v[0], y1 = s.v[1], dx = s.v[2] - x1, dy = s.v[3] - y1;
        const double length = math::Hypot(dx, dy);
        if (length == 0) return Dist(p, TArcPoint{x1, y1});
        return std::fabs(dx * (p.y - y1) - dy * (p.x - x1)) / length;
    }
    const double dx = p.x - s.v[0], dy = p.y - s.v[1], r = s.v[2], he = s.v[3];
    // Every point of the curve lies between its two axes' circles.
    const double d = math::Hypot(dx, dy);
    const double ring = std::max(d - r * std::max(1.0, he), r * std::min(1.0, he) - d);
    // Scaled to make the curve the unit circle, the plane shrinks nowhere
    // more than by the shorter axis: a distance u from the unit circle
    // there is at least u times the shorter axis here.
    const double qx = s.v[4] * dx + s.v[5] * dy, qy = -s.v[5] * dx + s.v[4] * dy;
    const double u = std::fabs(math::Hypot(qx / r, qy / (r * he)) - 1);
    return std::max(std::max(ring, r * std::min(1.0, he) * u), 0.0);
}

// The points each target keeps after thinning, grouped by the target's
// place (TClosure): each as its position in its target's group of the cut
// lists, in the group's order (along the target). Positions, not copies:
// the lists hold every point once already. A group keeps its order until
// points are added to it, and then its target is thinned again.
struct TKeptPoints {
    const TCutLists* lists = nullptr;
    const std::vector<int>* order = nullptr;  // the target at each place
    std::vector<std::uint32_t> at;
    std::vector<std::size_t> first;  // by place

    std::size_t Count(std::size_t k) const { return first[k + 1] - first[k]; }
    // The group of the target at place k in the lists.
    const TCutRec* Group(std::size_t k) const {
        return lists->cuts.data() + lists->first[static_cast<std::size_t>((*order)[k])];
    }
    // Kept point i of the target at place k.
    const TCutRec& Point(std::size_t k, std::size_t i) const { return Group(k)[at[first[k] + i]]; }

    // The target at place k keeps a point within tol of point p, whose
    // parameter is t; it is looked for among those whose parameters lie
    // within w of t. First where the kept points, spread evenly, would put
    // t: the usual asker is the partner of a point the target keeps itself,
    // and a binary search through a long list of someone else's points
    // reads a cold cache line at every step.
    bool HasNear(std::size_t k, double t, const TArcPoint& p, double tol, double w, bool closed) const {
        const TCutRec* g = Group(k);
        const std::uint32_t* b = at.data() + first[k];
        const std::uint32_t* e = at.data() + first[k + 1];
        const std::size_t n = Count(k);
        if (n == 0) return false;
        const std::size_t guess = Guess(g[b[0]].t, g[b[n - 1]].t, n, t);
        for (std::size_t i = guess > 0 ? guess - 1 : 0; i <= std::min(guess + 1, n - 1); ++i) {
            const TCutRec& c = g[b[i]];
            if (c.t >= t - w && c.t <= t + w && Dist(c.p, p) <= tol) return true;
        }
        auto scan = [&](double lo, double hi) {
            const std::uint32_t* c =
                std::lower_bound(b, e, lo, [g](std::uint32_t r, double v) { return g[r].t < v; });
            for (; c != e && g[*c].t <= hi; ++c)
                if (Dist(g[*c].p, p) <= tol) return true;
            return false;
        };
        if (scan(t - w, t + w)) return true;
        return closed && ((t - w < 0 && scan(t - w + kTwoPi, kTwoPi)) || (t + w > kTwoPi && scan(0, t + w - kTwoPi)));
    }

private:
    // Where parameter t falls among n kept points from parameter t0 to t1,
    // were they spread evenly.
    static std::size_t Guess(double t0, double t1, std::size_t n, double t) {
        const double span = t1 - t0;
        const double at = span > 0 ? (t - t0) / span * static_cast<double>(n - 1) : 0.0;
        // Not a number, or beyond either end: the nearest end.
        return at > 0 ? static_cast<std::size_t>(std::min(at + 0.5, static_cast<double>(n - 1))) : 0;
    }
};

// The closure's index: each target's boxes (AddBoxes) cut finer the more
// points it keeps, about one box for two of them, so that a point's walk
// meets what passes near it rather than every long slanting line or large
// arc whose box holds it. Targets go by their places (TClosure).
class TChunks {
public:
    static constexpr std::size_t kMaxPieces = 1 << 12;

    // shapeAt(p): the shape of the target at place p, for each of the n.
    template <class ShapeAt>
    TChunks(std::size_t n, const TKeptPoints& kept, ShapeAt shapeAt) : first_(n + 1, 0) {
        for (std::size_t p = 0; p < n; ++p) {
            const TShape s = shapeAt(p);
            const std::size_t keeps = kept.Count(p);
            AddBoxes(s, boxes_, Pieces(s, keeps));
            place_.resize(boxes_.size(), static_cast<int>(p));
            first_[p + 1] = boxes_.size();
        }
    }

    // About one box for two kept points; a line along an axis has a thin
    // box already, and a slanting one needs the more pieces the wider its
    // box is against its length.
    static int Pieces(const TShape& s, std::size_t keeps) {
        double share = 1;
        if (s.IsLine()) {
            const double w = std::fabs(s.x2 - s.x1), h = std::fabs(s.y2 - s.y1);
            share = std::max(w, h) > 0 ? std::min(w, h) / std::max(w, h) : 0;
        }
        const double pieces = std::ceil(share * static_cast<double>(keeps / 2));
        return static_cast<int>(std::clamp(pieces, 1.0, static_cast<double>(kMaxPieces)));
    }

    const std::vector<TSeg>& Boxes() const { return boxes_; }
    int Size() const { return static_cast<int>(boxes_.size()); }
    int Place(int j) const { return place_[static_cast<std::size_t>(j)]; }
    // The chunks of the target at place p are First(p) up to First(p + 1).
    std::size_t First(std::size_t p) const { return first_[p]; }

private:
    std::vector<TSeg> boxes_;
    std::vector<int> place_;
    std::vector<std::size_t> first_;
};

// The rounds of closure over the cut lists. A round looks only where the
// last one changed what a target keeps: at the kept points of such a
// target (against every target near them), and at the kept points of
// other targets near it (against it). Where neither changed, the answer is
// the last round's: nothing, or cuts that the lists already hold and that
// thinning drops (the same cut twice is thinned as once, so adding it again
// would change no piece, count or mark).
class TClosure {
public:
    // `order`: the targets in the order of their places in the drawing.
    // Everything the closure keeps per target goes by place, so that the
    // targets a walk meets, neighbours of each other, are read from
    // neighbouring memory.
    TClosure(const TArcTargets& targets, std::vector<int> order, const TCutTuning& tuning, unsigned workers)
        : targets_(targets), order_(std::move(order)), place_(order_.size()), tuning_(tuning), workers_(workers) {
        reach_.reserve(order_.size());
        for (std::size_t p = 0; p < order_.size(); ++p) {
            place_[static_cast<std::size_t>(order_[p])] = static_cast<int>(p);
            reach_.emplace_back(targets.Shape(static_cast<std::size_t>(order_[p])));
        }
    }

    void Close(TCutLists& lists) {
        const std::size_t nt = targets_.Count();
        std::vector<char> grown(nt, 1);  // by place, as below
        TKeptBefore before;
        for (int round = 0; round < kCloseRounds; ++round) {
            const std::vector<char> changed = Rethin(lists, grown, before);
            if (round == 0) {
                chunks_ = std::make_unique<TChunks>(nt, kept_, [&](std::size_t p) { return ShapeOf(p); });
                index_ = std::make_unique<TItemIndex>(chunks_->Boxes(), TEveryRecord{});
                index_->Lay(-1, chunks_->Size(), IndexTuning(kept_.at.size(), chunks_->Size()));
            } else if (std::find(changed.begin(), changed.end(), 1) == changed.end()) {
                break;
            }
            std::vector<std::vector<TCutRec>> found(workers_);
            LookAtChanged(changed, found);
            if (round > 0) LookNearChanged(changed, found);
            std::vector<TCutRec> added;
            for (const std::vector<TCutRec>& f : found) added.insert(added.end(), f.begin(), f.end());
            if (added.empty()) break;
            // The same points in one order, whichever worker found which.
            std::sort(added.begin(), added.end(), [](const TCutRec& x, const TCutRec& y) {
                if (x.target != y.target) return x.target < y.target;
                if (x.t != y.t) return x.t < y.t;
                return x.partner < y.partner;
            });
            grown.assign(nt, 0);
            for (const TCutRec& c : added) grown[static_cast<std::size_t>(place_[static_cast<std::size_t>(c.target)])] = 1;
            before = KeptBefore(grown);
            lists.Add(added);
        }
    }

private:
    // What the targets whose lists are about to grow keep now, by place
    // in ascending order: the group of places[i] is cuts[first[i]] up to
    // cuts[first[i + 1]]. Their positions in the lists will not hold once
    // the lists have grown.
    struct TKeptBefore {
        std::vector<std::size_t> places, first{0};
        std::vector<TCutRec> cuts;
    };

    TKeptBefore KeptBefore(const std::vector<char>& grown) const {
        TKeptBefore b;
        for (std::size_t p = 0; p < grown.size(); ++p) {
            if (!grown[p]) continue;
            for (std::size_t i = 0; i < kept_.Count(p); ++i) b.cuts.push_back(kept_.Point(p, i));
            b.places.push_back(p);
            b.first.push_back(b.cuts.size());
        }
        return b;
    }

    // The kept points of the targets whose lists grew made anew; the
    // others' stay as they were. Returns which targets' kept points changed
    // (all in the first round). Blocks of places are thinned on all cores,
    // each into positions of its own, joined in place order.
    std::vector<char> Rethin(const TCutLists& lists, const std::vector<char>& grown, const TKeptBefore& before) {
        const std::size_t nt = targets_.Count();
        const bool first = kept_.first.empty();
        std::vector<char> changed(nt, 0);
        TKeptPoints next{&lists, &order_, {}, std::vector<std::size_t>(nt + 1, 0)};
        constexpr std::size_t kPlaces = 4096;
        std::vector<std::vector<std::uint32_t>> at((nt + kPlaces - 1) / kPlaces);
        RunOnCores(static_cast<int>(at.size()), workers_, [&](unsigned, int b, bool) {
            const std::size_t from = static_cast<std::size_t>(b) * kPlaces, to = std::min(nt, from + kPlaces);
            std::vector<std::uint32_t>& out = at[static_cast<std::size_t>(b)];
            std::vector<TCutRec> thinned;
            std::vector<std::uint32_t> kept;
            // The first of before.places at or after the block's.
            std::size_t was = static_cast<std::size_t>(
                std::lower_bound(before.places.begin(), before.places.end(), from) - before.places.begin());
            for (std::size_t p = from; p < to; ++p) {
                const std::size_t size = out.size();
                if (grown[p]) {
                    const std::size_t k = static_cast<std::size_t>(order_[p]);
                    thinned.assign(lists.cuts.begin() + static_cast<std::ptrdiff_t>(lists.first[k]),
                                   lists.cuts.begin() + static_cast<std::ptrdiff_t>(lists.first[k + 1]));
                    kept.resize(thinned.size());
                    const std::size_t n = Thin(ShapeOf(p), thinned.data(), thinned.size(), nullptr, kept.data());
                    out.insert(out.end(), kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(n));
                    if (!first) {
                        while (was < before.places.size() && before.places[was] < p) ++was;
                        changed[p] = was == before.places.size() || before.places[was] != p ||
                                     !SameKept(thinned.data(), n, before.cuts.data() + before.first[was],
                                               before.first[was + 1] - before.first[was]);
                    } else {
                        changed[p] = 1;
                    }
                } else {
                    out.insert(out.end(), kept_.at.begin() + static_cast<std::ptrdiff_t>(kept_.first[p]),
                               kept_.at.begin() + static_cast<std::ptrdiff_t>(kept_.first[p + 1]));
                }
                next.first[p + 1] = out.size() - size;
            }
        });
        for (std::size_t p = 0; p < nt; ++p) next.first[p + 1] += next.first[p];
        next.at.reserve(next.first[nt]);
        for (std::vector<std::uint32_t>& block : at) {
            next.at.insert(next.at.end(), block.begin(), block.end());
            std::vector<std::uint32_t>().swap(block);
        }
        kept_ = std::move(next);
        return changed;
    }

    // The n points c are the m points old.
    static bool SameKept(const TCutRec* c, std::size_t n, const TCutRec* old, std::size_t m) {
        if (n != m) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (c[i].t != old[i].t || c[i].partner != old[i].partner || c[i].p.x != old[i].p.x ||
                c[i].p.y != old[i].p.y || c[i].tol != old[i].tol)
                return false;
        return true;
    }

    // The cut that kept point c (m: its target's largest coordinate) asks
    // of the target at place p (shape s), if any: when that passes within
    // the tolerance of c, away from its ends, with no kept point within the
    // tolerance of the foot.
    void Ask(const TCutRec& c, double m, std::size_t p, const TShape& s, std::vector<TCutRec>& out) const {
        const double tol = Tolerance(std::max(m, s.m));
        const TNearest f = Nearest(s, c.p);
        if (f.dist > tol) return;
        TArcPoint ends[2];
        const int ne = EndsOf(s, ends);
        if (ne == 2 && (Dist(f.foot, ends[0]) <= tol || Dist(f.foot, ends[1]) <= tol)) return;
        // Parameters further apart than this put points further apart than
        // the tolerance.
        const double speed = s.IsLine() ? Dist(ends[0], ends[1]) : s.r * std::min(1.0, std::fabs(s.he));
        if (kept_.HasNear(p, f.t, f.foot, tol, 1.01 * tol / speed, s.closed)) return;
        out.push_back(TCutRec{order_[p], c.target, f.t, f.foot, tol});
    }

    // The kept points of the targets at the places for which `pick` is
    // true, in the order of the places, in blocks of kBlock points: block b
    // runs from point starts[b].from of places[starts[b].place] up to where
    // block b + 1 starts (the last start is past the end).
    struct TLook {
        struct TStart {
            std::size_t place, from;
        };
        std::vector<int> places;
        std::vector<TStart> starts;
        int Blocks() const { return static_cast<int>(starts.size()) - 1; }
    };

    TLook Look(const std::vector<char>& changed, char pick) const {
        TLook look;
        std::size_t inBlock = 0;
        for (std::size_t p = 0; p < changed.size(); ++p) {
            if (changed[p] != pick) continue;
            const std::size_t n = kept_.Count(p);
            for (std::size_t i = 0; i < n;) {
                if (inBlock == 0) look.starts.push_back({look.places.size(), i});
                const std::size_t take = std::min(n - i, static_cast<std::size_t>(kBlock) - inBlock);
                i += take;
                inBlock = (inBlock + take) % static_cast<std::size_t>(kBlock);
            }
            look.places.push_back(static_cast<int>(p));
        }
        look.starts.push_back({look.places.size(), 0});
        return look;
    }

    // Asks every target near each point of `look` for the cut it needs, on
    // all cores; near(walk, box, f) calls f(j) for the chunks j whose boxes
    // may meet `box` (more do no harm: DistanceAtLeast and Nearest turn
    // them away).
    template <class Near>
    void LookAt(const TLook& look, Near near, std::vector<std::vector<TCutRec>>& found) const {
        std::vector<TPairWalk> walks(workers_);
        RunOnCores(look.Blocks(), workers_, [&](unsigned worker, int b, bool) {
            std::vector<int> asked;  // places
            const TLook::TStart end = look.starts[static_cast<std::size_t>(b) + 1];
            for (TLook::TStart at = look.starts[static_cast<std::size_t>(b)];
                 at.place < end.place || (at.place == end.place && at.from < end.from);) {
                const int own = look.places[at.place];
                if (at.from == kept_.Count(static_cast<std::size_t>(own))) {
                    ++at.place;
                    at.from = 0;
                    continue;
                }
                const TCutRec& c = kept_.Point(static_cast<std::size_t>(own), at.from++);
                const double m = reach_[static_cast<std::size_t>(own)].m;
                asked.clear();
                near(walks[worker], DiagonalOf(c.p.x, c.p.y, c.p.x, c.p.y, m), [&](int j) {
                    const int p = chunks_->Place(j);
                    if (p == own) return;
                    const TReach& s = reach_[static_cast<std::size_t>(p)];
                    if (DistanceAtLeast(s, c.p) <= 1.5 * Tolerance(std::max(m, s.m))) asked.push_back(p);
                });
                std::sort(asked.begin(), asked.end());
                asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
                for (const int p : asked)
                    Ask(c, m, static_cast<std::size_t>(p), ShapeOf(static_cast<std::size_t>(p)), found[worker]);
            }
        });
    }

    // The kept points of the changed targets against every target near them.
    void LookAtChanged(const std::vector<char>& changed, std::vector<std::vector<TCutRec>>& found) const {
        const int n = chunks_->Size();
        LookAt(
            Look(changed, 1),
            [&](TPairWalk& walk, const TSeg& box, auto f) {
                walk.ForEach(*index_, box, -1, n, TPairs::kLater, [&](int j) {
                    f(j);
                    return true;
                });
            },
            found);
    }

    // The kept points of the other targets against the changed ones, found
    // through an index of the changed targets' chunks alone (a list, when
    // they are few).
    void LookNearChanged(const std::vector<char>& changed, std::vector<std::vector<TCutRec>>& found) const {
        std::vector<TSeg> boxes;
        std::vector<int> chunk;
        for (std::size_t p = 0; p < changed.size(); ++p)
            if (changed[p])
                for (std::size_t j = chunks_->First(p); j < chunks_->First(p + 1); ++j) {
                    boxes.push_back(chunks_->Boxes()[j]);
                    chunk.push_back(static_cast<int>(j));
                }
        const int n = static_cast<int>(boxes.size());
        if (n < kFewChunks) {
            LookAt(
                Look(changed, 0),
                [&](TPairWalk&, const TSeg& box, auto f) {
                    const TCutBox b = Widened(box);
                    for (int q = 0; q < n; ++q)
                        if (!Apart(b, Widened(boxes[static_cast<std::size_t>(q)]))) f(chunk[static_cast<std::size_t>(q)]);
                },
                found);
            return;
        }
        TItemIndex index(boxes, TEveryRecord{});
        index.Lay(-1, n, tuning_);
        LookAt(
            Look(changed, 0),
            [&](TPairWalk& walk, const TSeg& box, auto f) {
                walk.ForEach(index, box, -1, n, TPairs::kLater, [&](int q) {
                    f(chunk[static_cast<std::size_t>(q)]);
                    return true;
                });
            },
            found);
    }

    // The closure's index walks once for every point looked at, not for
    // every chunk: its cells go by the points, about one for two, so that a
    // point's walk reads the few chunks that pass its cell. A long line
    // along an axis is one chunk, and on a grid of such lines a cell sized
    // by the chunks held dozens of them.
    TCutTuning IndexTuning(std::size_t points, int chunks) const {
        TCutTuning t = tuning_;
        if (chunks > 0) t.cellsPerLine = std::max(t.cellsPerLine, 0.5 * static_cast<double>(points) / chunks);
        return t;
    }

    // Up to this many chunks are tried one by one rather than through an
    // index.
    static constexpr int kFewChunks = 16;

    // The shape of the target at place p; a line's made from its reach, just
    // read by the walk.
    TShape ShapeOf(std::size_t p) const {
        const TReach& r = reach_[p];
        return r.line ? SegShape(TSeg{r.v[0], r.v[1], r.v[2], r.v[3]})
                      : targets_.Shape(static_cast<std::size_t>(order_[p]));
    }

    const TArcTargets& targets_;
    const std::vector<int> order_;  // the target at each place
    std::vector<int> place_;        // the place of each target
    const TCutTuning tuning_;
    const unsigned workers_;
    std::vector<TReach> reach_;  // by place
    TKeptPoints kept_;           // grouped by place
    std::unique_ptr<TChunks> chunks_;
    std::unique_ptr<TItemIndex> index_;
};

}  // namespace

void CloseCuts(const TArcTargets& targets, std::vector<int> order, const TCutTuning& tuning, unsigned workers,
               TCutLists& lists) {
    TClosure(targets, std::move(order), tuning, workers).Close(lists);
}

}  // namespace cutting::arcs
