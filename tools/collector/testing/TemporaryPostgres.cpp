/*
 * Sets up a throwaway PostgreSQL server by running its own command-line programs, and talks to it
 * through libpq. Construction finds the programs, makes a private folder, runs initdb there and
 * starts the server; destruction stops it and deletes the folder. Run carries out the initdb and
 * pg_ctl steps in a child process and turns a failed exit into an exception. Queries need the
 * server running, and each opens and closes its own connection.
 */
#include "collector/testing/TemporaryPostgres.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace collector_testing {

namespace {

namespace fs = std::filesystem;

// An empty dir is refused first, since joining "" with "initdb" would look in the current folder.
bool HasServerPrograms(const fs::path& dir) {
  return !dir.empty() && fs::exists(dir / "initdb") && fs::exists(dir / "pg_ctl");
}

std::string PgConfigBinDir() {
  // When pg_config is missing, the shell still starts but prints nothing to stdout, so the result
  // is "" and the search moves on.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen("pg_config --bindir 2>/dev/null", "r"), ::pclose);
  if (!pipe) return "";
  std::string out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

/// pg_config's answer when the server programs are there, else the newest Debian install.
fs::path FindBinDir() {
  fs::path configured = PgConfigBinDir();
  if (HasServerPrograms(configured)) return configured;
  fs::path best;
  int bestVersion = -1;
  std::error_code error;
  // With the error code passed in, a missing folder gives an empty loop instead of an exception.
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
    // Versions compare as numbers, so 16 beats 9, which a text comparison would reverse. A name
    // that is not a number counts as 0.
    int version = std::atoi(entry.path().filename().c_str());
    if (version > bestVersion && HasServerPrograms(entry.path() / "bin")) {
      bestVersion = version;
      best = entry.path() / "bin";
    }
  }
  if (best.empty())
    throw std::runtime_error(
        "PostgreSQL server programs (initdb, pg_ctl) are neither where `pg_config --bindir` says nor in "
        "/usr/lib/postgresql/*/bin; run scripts/install-deps");
  return best;
}

// Keeps at most the last 2000 bytes: of 2500, the first 500 are dropped. A file that cannot be
// opened gives "".
std::string Tail(const fs::path& file) {
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

}  // namespace

TemporaryPostgres::TemporaryPostgres() : m_BinDir(FindBinDir()), m_AsRoot(::geteuid() == 0) {
  std::string pattern = (fs::temp_directory_path() / "rollhop-pg-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for PostgreSQL in " + fs::temp_directory_path().string());
  m_Dir = pattern;
  try {
    if (m_AsRoot) {
      const passwd* user = ::getpwnam("postgres");
      if (!user) throw std::runtime_error("running as root, PostgreSQL needs the `postgres` user; run scripts/install-deps");
      // mkdtemp gives access to the owner alone, so without this the postgres user could not enter
      // the folder.
      if (::chown(m_Dir.c_str(), user->pw_uid, user->pw_gid) != 0) throw std::runtime_error("cannot hand " + m_Dir.string() + " to postgres");
    }
    // Durable as in production (the benchmark measures it); --no-sync only skips initdb's own flush.
    Run("initdb", {"-D", DataDir().string(), "-A", "trust", "-U", "rollhop", "-E", "UTF8", "--locale=C", "--no-sync",
                   "--no-instructions"});
    Start();
  } catch (...) {
    // The destructor does not run for an object whose constructor threw, so the folder is removed
    // here.
    std::error_code ignored;
    fs::remove_all(m_Dir, ignored);
    throw;
  }
}

TemporaryPostgres::~TemporaryPostgres() {
  // An exception leaving a destructor would end the process, so a failed stop is only printed and
  // the folder is still removed.
  try {
    Stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "TemporaryPostgres: %s\n", e.what());
  }
  std::error_code ignored;
  fs::remove_all(m_Dir, ignored);
}

void TemporaryPostgres::Start() {
  if (m_Running) return;
  // No TCP at all: the socket in our own folder cannot meet another server's.
  Run("pg_ctl", {"-D", DataDir().string(), "-l", (m_Dir / "server.log").string(), "-w", "-s", "-t", "60", "-o",
                 fmt::format("-c listen_addresses='' -c unix_socket_directories='{}'", m_Dir.string()), "start"});
  // Set only once pg_ctl, which waits because of -w, has reported success; a failed start leaves
  // Stop with nothing to do.
  m_Running = true;
}

void TemporaryPostgres::Stop() {
  if (!m_Running) return;
  Run("pg_ctl", {"-D", DataDir().string(), "-w", "-s", "-t", "60", "-m", "fast", "stop"});
  m_Running = false;
}

std::string TemporaryPostgres::Uri(const std::string& database) const {
  // The host part after the two slashes is empty; libpq takes a host parameter beginning with a
  // slash as the socket's folder.
  return fmt::format("postgresql:///{}?host={}&user=rollhop", database, m_Dir.string());
}

std::string TemporaryPostgres::NewDatabase() {
  // The counter is never reset, so names go test_1, test_2 and stay distinct across a Stop and
  // Start.
  std::string name = fmt::format("test_{}", ++m_Databases);
  Query(Uri("postgres"), "CREATE DATABASE " + name);
  return Uri(name);
}

std::vector<std::vector<std::string>> TemporaryPostgres::Query(const std::string& uri, const std::string& sql) {
  // libpq wants PQfinish even after a failed connection, which the deleter sees to.
  std::unique_ptr<PGconn, void (*)(PGconn*)> connection(PQconnectdb(uri.c_str()), PQfinish);
  if (PQstatus(connection.get()) != CONNECTION_OK) throw std::runtime_error(fmt::format("cannot connect: {}", PQerrorMessage(connection.get())));
  std::unique_ptr<PGresult, void (*)(PGresult*)> result(PQexec(connection.get(), sql.c_str()), PQclear);
  ExecStatusType status = PQresultStatus(result.get());
  // A statement that returns no rows, such as CREATE DATABASE, ends in PGRES_COMMAND_OK and yields
  // an empty list.
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
    throw std::runtime_error(fmt::format("{} in {}", PQresultErrorMessage(result.get()), sql));
  std::vector<std::vector<std::string>> rows;
  for (int row = 0; row < PQntuples(result.get()); ++row) {
    auto& out = rows.emplace_back();
    for (int col = 0; col < PQnfields(result.get()); ++col)
      out.emplace_back(PQgetisnull(result.get(), row, col) ? "NULL" : PQgetvalue(result.get(), row, col));
  }
  return rows;
}

void TemporaryPostgres::Run(const std::string& program, const std::vector<std::string>& args) const {
  std::vector<std::string> command;
  // runuser lives in sbin, which a PATH may leave out.
  if (m_AsRoot) command = {fs::exists("/usr/sbin/runuser") ? "/usr/sbin/runuser" : "runuser", "-u", "postgres", "--"};
  command.push_back((m_BinDir / program).string());
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of command, which must not change from here until exec.
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  fs::path log = m_Dir / "commands.log";
  // Built before the fork because allocating memory in the child is not async-signal-safe.
  std::string logText = log.string();

  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("cannot start " + program);
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec. The folder is one the server's user may enter.
    int fd = ::open(logText.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
    if (fd >= 0) {
      ::dup2(fd, STDOUT_FILENO);
      ::dup2(fd, STDERR_FILENO);
    }
    if (::chdir(m_Dir.c_str()) != 0) ::_exit(126);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait, so it is repeated until the child has been reaped.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) throw std::runtime_error(fmt::format("cannot run {}", command[0]));
  // The status shown is the raw wait status: on Linux, an exit code of 1 appears as 256.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(fmt::format("{} failed (status {}):\n{}{}", program, status, Tail(log),
                                         program == "pg_ctl" ? Tail(m_Dir / "server.log") : std::string()));
}

}  // namespace collector_testing
