#include "app/SolverPool.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>

#include "app/ExitDistance.h"
#include "app/FlowSession.h"
#include "game/hero/HeroCheckpoint.h"
#include "game/hero/HeroFalling.h"
#include "game/hero/HeroJump.h"
#include "game/hero/HeroPhysics.h"
#include "game/progress/GameStatus.h"
#include "game/progress/Singleton.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace app {

using namespace game::components;

const char* ToString(RunEnd end) {
  switch (end) {
    case RunEnd::Exit: return "exit";
    case RunEnd::Hit: return "hit";
    case RunEnd::Stall: return "stall";
    case RunEnd::Timeout: return "timeout";
  }
  return "?";
}

namespace {

// A write may take just part of the text, so it goes on with the rest. In the calling process
// SIGPIPE is ignored, so a worker that is gone shows here as false.
bool TryWriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// For the forked processes: when the reader is gone, nobody wants the answer.
void WriteAll(int fd, const std::string& text) {
  if (!TryWriteAll(fd, text)) ::_exit(3);
}

std::string Encode(const RunResult& r, char kind) {
  std::string line = fmt::format("{} {} {} {:a} {:a} {} {:a} {} {} {} {} {}", kind, static_cast<int>(r.end), r.endStep,
                                 r.exitTime, r.closest, r.checkpointStep, r.respawnSeconds, r.steps, r.trials, r.trialSteps,
                                 r.state.empty() ? "-" : r.state, r.taps.size());
  for (int64_t t : r.taps) line += fmt::format(" {}", t);
  line += fmt::format(" {}", r.trace.size());
  for (const HeroSample& h : r.trace) line += fmt::format(" {:a} {:a} {:a} {:a}", h.x, h.y, h.vx, h.vy);
  return line + "\n";
}

double ReadDouble(std::istream& in) {
  std::string word;
  in >> word;
  return std::strtod(word.c_str(), nullptr);
}

RunResult Decode(const std::string& line) {
  std::istringstream in(line);
  RunResult r;
  char kind = 0;
  int end = 0;
  std::string exitTime, closest, respawn;
  size_t count = 0;
  in >> kind >> end >> r.endStep >> exitTime >> closest >> r.checkpointStep >> respawn >> r.steps >> r.trials >> r.trialSteps >> r.state >> count;
  if (!in || end < 0 || end > 3 || count > 100000) throw std::runtime_error("solver worker: unreadable result '" + line + "'");
  r.end = static_cast<RunEnd>(end);
  r.exitTime = std::strtod(exitTime.c_str(), nullptr);
  r.closest = std::strtod(closest.c_str(), nullptr);
  r.respawnSeconds = std::strtod(respawn.c_str(), nullptr);
  if (r.state == "-") r.state.clear();
  r.taps.resize(count);
  for (int64_t& t : r.taps) in >> t;
  size_t samples = 0;
  in >> samples;
  if (!in || samples > 100000) throw std::runtime_error("solver worker: unreadable taps in '" + line + "'");
  r.trace.resize(samples);
  for (HeroSample& h : r.trace) {
    h.x = ReadDouble(in);
    h.y = ReadDouble(in);
    h.vx = ReadDouble(in);
    h.vy = ReadDouble(in);
  }
  if (!in) throw std::runtime_error("solver worker: unreadable trace in '" + line + "'");
  return r;
}

std::string EncodeJob(const RunJob& job) {
  std::string line = fmt::format("J {} {} {} {} {} {} {} {}", job.expand ? 1 : 0, job.stride, job.slice, job.slices,
                                 job.maxSteps, job.stallSteps, job.untilRespawn ? 1 : 0, job.taps.size());
  for (int64_t t : job.taps) line += fmt::format(" {}", t);
  line += fmt::format(" {}", job.cues.size());
  for (const TapCue& c : job.cues)
    line += fmt::format(" {} {:a} {:a} {} {} {} {}", c.afterTap ? 1 : 0, c.x, c.y, c.dir, c.lead, c.offset, c.wait);
  line += fmt::format(" {}", job.traceSteps.size());
  for (int64_t t : job.traceSteps) line += fmt::format(" {}", t);
  return line + "\n";
}

RunJob DecodeJob(const std::string& line) {
  std::istringstream in(line);
  RunJob job;
  char kind = 0;
  int expand = 0, respawn = 0;
  size_t count = 0;
  in >> kind >> expand >> job.stride >> job.slice >> job.slices >> job.maxSteps >> job.stallSteps >> respawn >> count;
  job.expand = expand != 0;
  job.stride = std::max<int64_t>(1, job.stride);
  job.slices = std::max<int64_t>(1, job.slices);
  job.untilRespawn = respawn != 0;
  job.taps.resize(count);
  for (int64_t& t : job.taps) in >> t;
  size_t cues = 0;
  in >> cues;
  job.cues.resize(std::min<size_t>(cues, 100000));
  for (TapCue& c : job.cues) {
    int after = 0;
    in >> after;
    c.afterTap = after != 0;
    c.x = ReadDouble(in);
    c.y = ReadDouble(in);
    in >> c.dir >> c.lead >> c.offset >> c.wait;
  }
  size_t traces = 0;
  in >> traces;
  job.traceSteps.resize(std::min<size_t>(traces, 100000));
  for (int64_t& t : job.traceSteps) in >> t;
  return job;
}

// One line from a blocking descriptor; false at its end.
bool ReadLine(int fd, std::string& buffer, std::string& line) {
  for (;;) {
    // What was read past the newline stays in the buffer, so calls on one descriptor have to share
    // it unless a single line is expected. Text without a newline at the end of the pipe is not
    // returned.
    if (size_t nl = buffer.find('\n'); nl != std::string::npos) {
      line = buffer.substr(0, nl);
      buffer.erase(0, nl + 1);
      return true;
    }
    char chunk[4096];
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<size_t>(n));
  }
}

// Exact, so that a tap that changed nothing is seen to have changed nothing.
std::string HeroState() {
  // Without a hero the states compare equal, whatever else differs.
  if (!game::Singleton<HeroPhysics>::Instantiated()) return "none";
  platform::Vector2 p = HeroPhysics::Instance().Position(), v = HeroPhysics::Instance().Velocity();
  const bool falling = game::Singleton<HeroFalling>::Instantiated() && HeroFalling::Instance().IsFalling();
  const bool impulse = game::Singleton<HeroJump>::Instantiated() && HeroJump::Instance().ForwardImpulsePossible();
  // Commas and no spaces, so that the state travels as one field of a result line.
  return fmt::format("{:a},{:a},{:a},{:a},{:d},{:d}", p.x, p.y, v.x, v.y, falling, impulse);
}

platform::Vector2 HeroPosition() {
  return game::Singleton<HeroPhysics>::Instantiated() ? HeroPhysics::Instance().Position() : platform::Vector2{0, 0};
}

// How far from a cue's height the hero may pass and still be seen there (cells): a jump
// made a little late or early passes the same place a little higher or lower.
constexpr double CueHeight = 2.0;

// How far the hero is from the exit: the search's measure of progress.
double DistanceToExit(const ExitDistance& distance) {
  if (!game::Singleton<HeroPhysics>::Instantiated()) return std::numeric_limits<double>::infinity();
  return distance.At(HeroPhysics::Instance().Position());
}

// Whether the hero is somewhere, running some way, that this run has not seen yet.
bool VisitNew(VisitedCells& visited) {
  if (!game::Singleton<HeroPhysics>::Instantiated()) return false;
  const HeroPhysics& hero = HeroPhysics::Instance();
  return visited.Visit(hero.Position(), hero.MaxSpeed() > 0);
}

// A tap that cannot act: in the air with the forward impulse spent and no floor near enough
// for a jump (HeroJump::OnPlayerInput's conditions, read before the step that would take the
// tap). A trial of it leaves the run as it is, so it is not played.
bool TapDoesNothing() {
  if (!game::Singleton<HeroFalling>::Instantiated() || !game::Singleton<HeroJump>::Instantiated()) return false;
  const HeroJump& jump = HeroJump::Instance();
  const HeroFalling& falling = HeroFalling::Instance();
  return falling.IsFalling() && !jump.ForwardImpulsePossible() && !falling.IsFloorFound(jump.maxJumpHeight);
}

// A trial forked on `step`: two steps on it reports its state ("S ...") and waits for the run
// it was forked from to say whether that state is new ("G": play on) or the run's own ("N").
// One that ends sooner reports its result at once.
struct Trial {
  pid_t pid = -1;
  int64_t step = 0;
  int results = -1;  // the trial's answers
  int verdict = -1;  // ours to it
  std::string buffer;
};

// The trial's exit status, once it has ended.
int CloseTrial(Trial& t) {
  for (int* fd : {&t.results, &t.verdict})
    if (*fd >= 0) {
      ::close(*fd);
      *fd = -1;
    }
  int status = 0;
  while (t.pid > 0 && ::waitpid(t.pid, &status, 0) < 0 && errno == EINTR) {
  }
  t.pid = -1;
  return status;
}

// Settles the oldest trial with the run's own state on its step (none when the run ended
// before it): drops it when that state is the trial's, else takes its result.
void SettleTrial(Trial& t, const std::string* ownState, RunResult& r) {
  std::string line;
  ++r.trials;
  if (ReadLine(t.results, t.buffer, line) && line.starts_with("S ")) {
    const bool same = ownState && line.compare(2, std::string::npos, *ownState) == 0;
    if (same) r.trialSteps += 2;
    if (!TryWriteAll(t.verdict, same ? "N\n" : "G\n") || same || !ReadLine(t.results, t.buffer, line)) line.clear();
  }
  if (line.starts_with("C ")) r.children.push_back(Decode(line));
  // A trial that died would pass for one that changed nothing.
  if (int status = CloseTrial(t); !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(fmt::format("the trial of a tap on step {} died ({})", t.step,
                                         WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "exit code"));
}

// Plays one job in this process (a fork of the level's start); with expand, forks once more
// before every later step to try a tap there. Never returns in a fork it made.
RunResult Play(FlowSession& session, platform::Engine& engine, const ExitDistance& exits, const RunJob& job) {
  const double dt = engine.FixedDeltaTime();
  auto stepNow = [&] { return session.PlayStep(); };
  session.TakeEvents();
  RunResult r;
  r.taps = job.taps;
  std::vector<int64_t> taps = job.taps;
  size_t next = 0;
  int64_t lastTried = taps.empty() ? -job.stride : taps.back();
  int64_t candidate = 0;  // which of the steps to try this is, for the slices
  int64_t stateStep = taps.empty() ? 0 : taps.back() + 2;
  bool expanding = job.expand, inFork = false;
  Trial self;                   // in a trial: its pipes to the run it was forked from
  std::deque<Trial> trials;     // forked, not settled yet
  std::deque<std::pair<int64_t, int64_t>> idle;  // trials not played: their step, and r.steps then
  platform::Vector2 checkpoint = HeroCheckpoint::Instance().SpawnPosition();
  double closest = DistanceToExit(exits);
  VisitedCells visited;
  VisitNew(visited);
  int64_t lastNew = stepNow();
  bool hit = false, exited = false;
  double hitTime = 0;
  const double clockLimit = session.Now() + job.maxSteps * dt * 2 + 60;
  size_t entered = session.Entered().size();
  size_t cue = 0, traced = 0;
  platform::Vector2 lastPosition = HeroPosition();
  // A fork made here must never unwind into its parent's code (and write to its pipes).
  try {
    for (;;) {
      const int64_t step = stepNow();
      if (r.state.empty() && step >= stateStep) {
        r.state = HeroState();
        if (inFork) {
          std::string verdict;
          WriteAll(self.results, "S " + r.state + "\n");
          if (!ReadLine(self.verdict, self.buffer, verdict) || verdict != "G") ::_exit(0);
        }
      }
      if (!trials.empty() && trials.front().step + 2 == step) {
        const std::string own = HeroState();
        SettleTrial(trials.front(), &own, r);
        trials.pop_front();
      }
      if (!idle.empty() && idle.front().first + 2 == step) {
        ++r.trials;
        r.trialSteps += 2;
        idle.pop_front();
      }
      const platform::Vector2 position = HeroPosition();
      for (; traced < job.traceSteps.size() && job.traceSteps[traced] <= step; ++traced) {
        const platform::Vector2 v = game::Singleton<HeroPhysics>::Instantiated() ? HeroPhysics::Instance().Velocity()
                                                                                 : platform::Vector2{0, 0};
        r.trace.push_back({position.x, position.y, v.x, v.y});
      }
      if (exited) {
        r.end = RunEnd::Exit;
        break;
      }
      if (hit && !job.untilRespawn) {
        r.end = RunEnd::Hit;
        break;
      }
      if (!hit && step - lastNew >= job.stallSteps) {
        r.end = RunEnd::Stall;
        break;
      }
      if (step >= job.maxSteps || session.Now() > clockLimit) {
        r.end = RunEnd::Timeout;
        break;
      }
      session.DeclineWhatIsAsked();
      bool tryHere = false;
      if (expanding && step >= lastTried + job.stride && !hit) {
        lastTried = step;
        tryHere = candidate++ % job.slices == job.slice;
      }
      // (With cues the tap would still hold back the next cue's tap.)
      if (tryHere && job.cues.empty() && TapDoesNothing()) {
        idle.emplace_back(step, r.steps);
        tryHere = false;
      }
      if (tryHere) {
        int results[2], verdict[2];
        if (::pipe(results) != 0) throw std::runtime_error("solver: no pipe for the tap trials");
        if (::pipe(verdict) != 0) {
          ::close(results[0]);
          ::close(results[1]);
          throw std::runtime_error("solver: no pipe for the tap trials");
        }
        pid_t child = ::fork();
        if (child == 0) {
          // The trial: this run with one more tap, now.
          for (Trial& t : trials) {
            ::close(t.results);
            ::close(t.verdict);
          }
          trials.clear();
          idle.clear();
          ::close(results[0]);
          ::close(verdict[1]);
          self.results = results[1];
          self.verdict = verdict[0];
          inFork = true;
          expanding = false;
          taps.push_back(step);
          r.taps = taps;
          r.state.clear();
          r.steps = 0;
          stateStep = step + 2;
        } else {
          ::close(results[1]);
          ::close(verdict[0]);
          if (child < 0) {
            ::close(results[0]);
            ::close(verdict[1]);
            throw std::runtime_error(fmt::format("solver: fork failed: {}", std::strerror(errno)));
          }
          trials.push_back({child, step, results[0], verdict[1], {}});
        }
      }
      if (cue < job.cues.size() && next == taps.size() && !hit) {
        const TapCue& c = job.cues[cue];
        const int64_t previous = taps.empty() ? 0 : taps.back();
        const bool crossed = c.dir * (position.x - c.x) >= 0 && c.dir * (lastPosition.x - c.x) < 0 &&
                             std::abs(position.y - c.y) <= CueHeight;
        if (c.afterTap || crossed || step >= previous + c.wait) {
          const int64_t from = c.afterTap ? previous : step;
          taps.push_back(std::max(taps.empty() ? 0 : previous + 1, from + c.lead + c.offset));
          ++cue;
        }
      }
      lastPosition = position;
      while (next < taps.size() && taps[next] <= step) {
        session.Tap();
        ++next;
      }
      session.Step();
      ++r.steps;
      for (const std::string& e : session.TakeEvents()) {
        if (e == "OnReachExit" && !hit) {
          exited = true;
          r.exitTime = std::llround(GameStatus::Instance().LifeTime() / dt) * dt;
        }
        if (e == "OnHeroHit" && !hit && !exited) {
          hit = true;
          hitTime = GameStatus::Instance().LevelTime();
          r.endStep = stepNow();
        }
      }
      if (hit && job.untilRespawn) {
        bool spawned = false;
        for (size_t i = entered; i < session.Entered().size(); ++i) spawned |= session.Entered()[i].state == "SpawnFinish";
        entered = session.Entered().size();
        if (spawned) {
          r.respawnSeconds = GameStatus::Instance().LevelTime() - hitTime;
          r.end = RunEnd::Hit;
          break;
        }
        continue;
      }
      entered = session.Entered().size();
      if (!game::Singleton<HeroCheckpoint>::Instantiated()) {
        hit = true;
        continue;
      }
      if (r.checkpointStep < 0 && HeroCheckpoint::Instance().SpawnPosition() != checkpoint) r.checkpointStep = stepNow();
      closest = std::min(closest, DistanceToExit(exits));
      if (VisitNew(visited)) lastNew = stepNow();
    }
    // Trials whose step came too late for the run to compare them play on.
    while (!trials.empty()) {
      SettleTrial(trials.front(), nullptr, r);
      trials.pop_front();
    }
  } catch (...) {
    if (inFork) ::_exit(4);
    for (Trial& t : trials) CloseTrial(t);
    throw;
  }
  if (r.end != RunEnd::Hit) r.endStep = stepNow();
  r.closest = closest;
  if (!job.cues.empty()) r.taps.assign(taps.begin(), taps.begin() + static_cast<std::ptrdiff_t>(next));
  if (inFork) {
    WriteAll(self.results, Encode(r, 'C'));
    ::_exit(0);
  }
  // A trial not played ended with this run, which it would have copied.
  for (const auto& [step, stepsBefore] : idle) {
    RunResult c = r;
    c.taps.push_back(step);
    c.state.clear();
    c.steps = r.steps - stepsBefore;
    c.trials = c.trialSteps = 0;
    c.children.clear();
    ++r.trials;
    r.children.push_back(std::move(c));
  }
  if (expanding)
    for (const RunResult& c : r.children) r.trialSteps += c.steps;
  return r;
}

std::string Message(const RunResult& r) {
  // The run's own line has to come first: on reading "R", Run replaces the whole result, children
  // included.
  std::string text = Encode(r, 'R');
  for (const RunResult& c : r.children) text += Encode(c, 'C');
  return text + "E\n";
}

// A worker: plays each job it is sent in a fork of itself, so that every job starts from the
// same untouched start of play; ends when its job pipe closes.
[[noreturn]] void WorkerLoop(FlowSession& session, platform::Engine& engine, const ExitDistance& exits,
                             int jobFd, int resultFd) {
  WriteAll(resultFd, fmt::format("READY {:a}\nE\n", session.StepSeconds()));
  std::string buffer, line;
  while (ReadLine(jobFd, buffer, line)) {
    pid_t child = ::fork();
    if (child == 0) {
      std::string message;
      try {
        message = Message(Play(session, engine, exits, DecodeJob(line)));
      } catch (const std::exception& e) {
        message = fmt::format("X {}\nE\n", e.what());
      }
      WriteAll(resultFd, message);
      ::_exit(0);
    }
    int status = 0;
    if (child < 0) {
      WriteAll(resultFd, fmt::format("X fork failed: {}\nE\n", std::strerror(errno)));
      continue;
    }
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      WriteAll(resultFd, fmt::format("\nX the run of '{}' died ({})\nE\n", line,
                                     WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "exit code"));
  }
  ::_exit(0);
}

}  // namespace

int SolverPool::AllCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask counts the cores this process may use, which can be fewer than the machine
  // has. The fallback may return -1, hence the minimum of 1.
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

SolverPool::SolverPool(EngineFactory factory, const std::string& level, game::GameMode mode, int jobs) {
  if (jobs < 1) jobs = AllCores();
  m_Workers.resize(static_cast<size_t>(jobs));
  std::vector<int> workerEnds;  // the ends the workers keep
  for (Worker& w : m_Workers) {
    int job[2], result[2];
    if (::pipe(job) != 0 || ::pipe(result) != 0) throw std::runtime_error("solver: no pipes for the workers");
    w.jobFd = job[1];
    w.resultFd = result[0];
    workerEnds.push_back(job[0]);
    workerEnds.push_back(result[1]);
  }
  // Nothing of ours may be written twice by a fork. A worker that dies shows as an error, not
  // as this process killed by SIGPIPE.
  std::fflush(nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  m_Starter = ::fork();
  if (m_Starter < 0) throw std::runtime_error(fmt::format("solver: fork failed: {}", std::strerror(errno)));
  if (m_Starter == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    for (const Worker& w : m_Workers) {
      ::close(w.jobFd);
      ::close(w.resultFd);
    }
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<FlowSession> session;
    ExitDistance exits;
    try {
      engine = factory();
      LevelChoice choice = ChooseLevel(level);
      session = std::make_unique<FlowSession>(*engine);
      session->OpenMenu(choice, mode);
      session->StartLevel();
      exits = ExitDistance::Build(*engine);
    } catch (const std::exception& e) {
      for (size_t i = 1; i < workerEnds.size(); i += 2) WriteAll(workerEnds[i], fmt::format("X {}\nE\n", e.what()));
      ::_exit(1);
    }
    std::vector<pid_t> workers;
    for (size_t i = 0; i < m_Workers.size(); ++i) {
      pid_t worker = ::fork();
      if (worker == 0) {
        for (size_t j = 0; j < workerEnds.size(); ++j)
          if (j / 2 != i) ::close(workerEnds[j]);
        WorkerLoop(*session, *engine, exits, workerEnds[2 * i], workerEnds[2 * i + 1]);
      }
      workers.push_back(worker);
    }
    for (int fd : workerEnds) ::close(fd);
    for (pid_t w : workers)
      if (w > 0) ::waitpid(w, nullptr, 0);
    ::_exit(0);
  }
  for (int fd : workerEnds) ::close(fd);
  std::string error;
  for (Worker& w : m_Workers) {
    std::string message;
    try {
      ReadMessage(w, message);
    } catch (const std::exception& e) {
      message = std::string("X ") + e.what();
    }
    if (message.starts_with("READY ")) m_StepSeconds = std::strtod(message.c_str() + 6, nullptr);
    else if (error.empty()) error = message.starts_with("X ") ? message.substr(2) : message;
  }
  if (!error.empty()) {
    while (!error.empty() && error.back() == '\n') error.pop_back();
    Shutdown();
    throw std::runtime_error(error);
  }
}

SolverPool::~SolverPool() { Shutdown(); }

void SolverPool::Shutdown() {
  // The pipes are closed before the wait, because a worker stops when its job pipe ends; the other
  // order would wait forever. The values are reset to -1, so a second call does nothing.
  for (Worker& w : m_Workers) {
    if (w.jobFd >= 0) ::close(w.jobFd);
    if (w.resultFd >= 0) ::close(w.resultFd);
    w.jobFd = w.resultFd = -1;
  }
  if (m_Starter > 0) {
    while (::waitpid(m_Starter, nullptr, 0) < 0 && errno == EINTR) {
    }
    m_Starter = -1;
  }
}

// A whole message (up to its "E" line), waiting for it.
void SolverPool::ReadMessage(Worker& w, std::string& message) {
  for (;;) {
    // Looks for "E" as a line of its own, so an E inside a line is no match. In "READY x\nE\n" the
    // match is at 7, the message is the first 8 characters, and 10 are removed from the buffer.
    size_t end = w.buffer.starts_with("E\n") ? 0 : w.buffer.find("\nE\n");
    if (end != std::string::npos) {
      if (end > 0) ++end;  // the message keeps its last newline
      message = w.buffer.substr(0, end);
      w.buffer.erase(0, end + 2);
      return;
    }
    char chunk[65536];
    ssize_t n = ::read(w.resultFd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("solver: a worker ended without an answer");
    w.buffer.append(chunk, static_cast<size_t>(n));
  }
}

std::vector<RunResult> SolverPool::Run(const std::vector<RunJob>& jobs, const std::function<void()>& onResult) {
  std::vector<RunResult> results(jobs.size());
  std::deque<size_t> waiting;
  for (size_t i = 0; i < jobs.size(); ++i) waiting.push_back(i);
  std::vector<long> busy(m_Workers.size(), -1);
  size_t done = 0;
  std::string error;
  while (done < jobs.size()) {
    for (size_t w = 0; w < m_Workers.size() && !waiting.empty(); ++w) {
      if (busy[w] >= 0) continue;
      busy[w] = static_cast<long>(waiting.front());
      waiting.pop_front();
      if (!TryWriteAll(m_Workers[w].jobFd, EncodeJob(jobs[static_cast<size_t>(busy[w])])))
        throw std::runtime_error("solver: a worker ended before its work was done");
    }
    std::vector<pollfd> fds;
    std::vector<size_t> owners;
    for (size_t w = 0; w < m_Workers.size(); ++w)
      if (busy[w] >= 0) {
        fds.push_back({m_Workers[w].resultFd, POLLIN, 0});
        owners.push_back(w);
      }
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("solver: poll failed");
    }
    for (size_t k = 0; k < fds.size(); ++k) {
      if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Worker& worker = m_Workers[owners[k]];
      std::string message;
      ReadMessage(worker, message);
      const auto index = static_cast<size_t>(busy[owners[k]]);
      busy[owners[k]] = -1;
      ++done;
      std::istringstream lines(message);
      std::string line;
      RunResult& r = results[index];
      while (std::getline(lines, line)) {
        if (line.empty()) continue;
        if (line.starts_with("X ")) {
          if (error.empty()) error = line.substr(2);
        } else if (line.starts_with("R ")) {
          r = Decode(line);
        } else if (line.starts_with("C ")) {
          r.children.push_back(Decode(line));
        }
      }
      // A plan split over several jobs is one plan tried, however many workers share it.
      m_Tried += (jobs[index].slice == 0 ? 1 : 0) + r.trials;
      m_Steps += r.steps + r.trialSteps;
      if (onResult) onResult();
    }
  }
  if (!error.empty()) throw std::runtime_error("solver: " + error);
  return results;
}

}  // namespace app
