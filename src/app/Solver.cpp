#include "app/Solver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "app/SolverPool.h"

namespace app {

namespace {

// Round d plays plans of d taps and tries d + 1. Rounds run from 0 to this value, so the longest
// trial has 201 taps.
constexpr int MaxTaps = 200;

struct Candidate {
  RunResult run;
  // Index of the plan this trial extends in the results of its own round; it means nothing in
  // another round.
  size_t parent;
};

bool Faster(const RunResult& a, const RunResult& b) {
  // Play rounds exit times to whole steps, so runs that took equally many steps compare equal here
  // and the fewer taps decide.
  if (a.exitTime != b.exitTime) return a.exitTime < b.exitTime;
  return a.taps.size() < b.taps.size();
}

// Closest to the exit first; of equals, the one that lived longest.
bool Better(const Candidate& a, const Candidate& b) {
  if (a.run.closest != b.run.closest) return a.run.closest < b.run.closest;
  return a.run.endStep > b.run.endStep;
}

// Picks up to `count` of the sorted candidates, skipping near-copies: a tap a step or two
// from one already picked, of the same plan, that ended the same way.
void PickSpread(const std::vector<Candidate>& sorted, size_t count, int64_t stride, std::vector<const Candidate*>& picked) {
  for (const Candidate& c : sorted) {
    // The count limits the whole of picked, not what this call adds, so a second call fills the
    // places the first one left.
    if (picked.size() >= count) return;
    bool near = std::any_of(picked.begin(), picked.end(), [&](const Candidate* p) {
      // With a stride of 2, taps on steps 40 and 44 count as near and 40 and 46 do not. Candidates
      // are trials, so they have at least one tap and back() is valid.
      return p->parent == c.parent && p->run.end == c.run.end && std::abs(p->run.taps.back() - c.run.taps.back()) <= 2 * stride;
    });
    if (!near && std::find(picked.begin(), picked.end(), &c) == picked.end()) picked.push_back(&c);
  }
}

}  // namespace

Solution Solve(SolverPool& pool, const SolveOptions& options) {
  const int64_t maxSteps = static_cast<int64_t>(std::llround(options.maxSeconds / pool.StepSeconds()));
  const int64_t triedBefore = pool.Tried(), stepsBefore = pool.Steps();
  Solution solution;
  std::optional<RunResult> best;
  std::vector<RunResult> found;
  std::set<std::string> seen;
  double closest = std::numeric_limits<double>::infinity();
  RunResult closestRun;
  std::vector<std::vector<int64_t>> frontier = {{}};
  std::vector<int64_t> work = {maxSteps};  // per plan of the frontier: the steps its run took after its last tap
  int stale = 0;
  auto progress = [&](int depth) {
    if (options.progress) options.progress(depth, pool.Tried() - triedBefore, best ? best->exitTime : -1);
  };
  for (int depth = 0; depth <= MaxTaps && !frontier.empty(); ++depth) {
    // Each plan's tries are split by the steps they are likely to take (its run's length after
    // its last tap, as the run ended last time) into about three shares a worker, and the
    // biggest shares go first, so that no worker is left with a long tail at the end.
    const auto workers = static_cast<int64_t>(pool.Jobs());
    int64_t total = 0;
    for (int64_t w : work) total += w;
    const int64_t share = std::max<int64_t>(1, total / (3 * workers));
    std::vector<RunJob> jobs;
    std::vector<int64_t> jobWork;
    for (size_t i = 0; i < frontier.size(); ++i) {
      const int64_t slices = std::clamp<int64_t>((work[i] + share - 1) / share, 1, 3 * workers);
      for (int64_t slice = 0; slice < slices; ++slice) {
        RunJob job;
        job.taps = frontier[i];
        job.expand = true;
        job.stride = options.stride;
        job.slice = slice;
        job.slices = slices;
        job.maxSteps = maxSteps;
        jobs.push_back(job);
        jobWork.push_back(work[i] / slices);
      }
    }
    std::vector<size_t> order(jobs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return jobWork[a] > jobWork[b]; });
    std::vector<RunJob> dispatched;
    for (size_t i : order) dispatched.push_back(jobs[i]);
    std::vector<RunResult> ran = pool.Run(dispatched, [&] { progress(depth); });
    std::vector<RunResult> inOrder(jobs.size());
    for (size_t k = 0; k < order.size(); ++k) inOrder[order[k]] = std::move(ran[k]);
    std::vector<RunResult> results;
    for (RunResult& r : inOrder) {
      if (!results.empty() && r.taps == results.back().taps) {
        for (RunResult& c : r.children) results.back().children.push_back(std::move(c));
      } else {
        results.push_back(std::move(r));
      }
    }
    // However the tries were split, the same order: the search does not depend on --jobs.
    for (RunResult& r : results)
      std::sort(r.children.begin(), r.children.end(),
                [](const RunResult& a, const RunResult& b) { return a.taps.back() < b.taps.back(); });
    const double bestBefore = best ? best->exitTime : std::numeric_limits<double>::infinity();
    std::vector<Candidate> exits, others;
    for (size_t i = 0; i < results.size(); ++i) {
      auto consider = [&](const RunResult& run) {
        if (run.end == RunEnd::Exit && (!best || Faster(run, *best))) best = run;
        if (run.end == RunEnd::Exit) found.push_back(run);
        if (run.closest < closest) {
          closest = run.closest;
          closestRun = run;
        }
      };
      consider(results[i]);
      for (const RunResult& child : results[i].children) {
        consider(child);
        if (!seen.insert(fmt::format("{} {}", child.taps.back(), child.state)).second) continue;
        // A plan can only beat the best by a tap before the best plan's exit.
        if (best && child.taps.back() + 1 >= best->endStep) continue;
        (child.end == RunEnd::Exit ? exits : others).push_back({child, i});
      }
    }
    if (best && best->exitTime < bestBefore) stale = 0;
    else if (best) ++stale;
    if (best && stale >= options.patience) break;
    if (pool.Tried() - triedBefore >= options.budget) break;
    std::stable_sort(exits.begin(), exits.end(), [](const Candidate& a, const Candidate& b) { return Faster(a.run, b.run); });
    std::stable_sort(others.begin(), others.end(), Better);
    // With a way to the exit known, half the beam looks for faster taps along it.
    const size_t beam = static_cast<size_t>(std::max(1, options.beam));
    std::vector<const Candidate*> picked;
    PickSpread(exits, best ? beam / 2 : 0, options.stride, picked);
    PickSpread(others, beam, options.stride, picked);
    frontier.clear();
    work.clear();
    for (const Candidate* c : picked) {
      frontier.push_back(c->run.taps);
      work.push_back(std::max<int64_t>(1, c->run.endStep - c->run.taps.back()));
    }
  }
  solution.tried = pool.Tried() - triedBefore;
  solution.steps = pool.Steps() - stepsBefore;
  if (best) {
    solution.solved = true;
    solution.taps = best->taps;
    solution.exitStep = best->endStep;
    solution.time = best->exitTime;
    std::stable_sort(found.begin(), found.end(), [](const RunResult& a, const RunResult& b) {
      return a.taps.size() != b.taps.size() ? a.taps.size() < b.taps.size() : Faster(a, b);
    });
    for (const RunResult& run : found) {
      if (static_cast<int>(solution.others.size()) >= options.others) break;
      if (run.taps == best->taps ||
          std::find(solution.others.begin(), solution.others.end(), run.taps) != solution.others.end())
        continue;
      solution.others.push_back(run.taps);
    }
  } else {
    std::string taps;
    for (int64_t t : closestRun.taps) taps += fmt::format("{}{}", taps.empty() ? "" : ",", t);
    solution.why = fmt::format(
        "no tap plan reaches the exit within the search's bound ({} plans tried, up to {} s of play, beam {}); the closest "
        "came {:.2f} units from the exit (taps on steps {}, then {} on step {})",
        solution.tried, options.maxSeconds, options.beam, closest, taps.empty() ? "none" : taps, ToString(closestRun.end),
        closestRun.endStep);
  }
  return solution;
}

}  // namespace app
