// The output rules through the commands a user runs: what -o may name and
// what it never destroys, the names in an -o folder, standard input and
// output, and temporaries that never stay, on errors and on signals.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/tools/run_mli.h"

// Runs the program through a shell or as a direct child process and then looks at the file system,
// the streams and the process table to see what it left. Each test works in a temporary folder
// with a copy of the sample library. The first tests cover where output may go, the later ones
// signals and lost workers. Many end with the same check, that no dot file is left. Linux is
// needed, since /proc, /dev/full and device nodes are used.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using chunkwriter::TempFile;

// The environment variable MLI_SOURCE_DIR must be set, because a std::string cannot be made from
// the null pointer that getenv gives otherwise.
std::string Example(const std::string& name) {
  return std::string(std::getenv("MLI_SOURCE_DIR")) + "/examples/" + name;
}

// The unnamed stream is closed at the end of the statement, so the text is in the file before the
// program is run. A file already there is replaced.
void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Temporaries are dot names; an output folder must hold none after a run.
std::vector<std::string> DotFiles(const fs::path& folder) {
  std::vector<std::string> found;
  // With an error code the iterator does not throw: a folder that does not exist gives an empty
  // list. Links to folders are not entered.
  std::error_code ignored;
  for (fs::recursive_directory_iterator it(folder, ignored), end; it != end;
       it.increment(ignored)) {
    if (it->path().filename().string()[0] == '.') found.push_back(it->path().string());
  }
  return found;
}

// GoogleTest makes a new fixture for each test, so each starts with its own folder and a fresh
// lib.mli, and may damage or link it freely. The bytes kept in input_ show later whether a run
// changed the library.
class OutputRules : public ::testing::Test {
 protected:
  OutputRules() {
    fs::copy_file(Example("sample.mli"), Path("lib.mli"));
    input_ = ReadWholeFile(Path("lib.mli"));
  }
  std::string Path(const std::string& name) const {
    return (fs::path(place_.dir()) / name).string();
  }
  // This goes in front of the command line, so that the program runs inside the folder and can be
  // given relative paths. Tests of output names need it, since those names depend on the paths as
  // typed.
  std::string In() const { return "cd " + ShellQuoted(place_.dir()) + " &&"; }

  // Only the folder around this file is used; the file itself is empty.
  TempFile place_{{}, "unused"};
  std::string input_;
};

// What -o names, and what is left there: a device, a FIFO and a link are
// written through and stay what they were.
TEST_F(OutputRules, NonRegularTargetsAreWrittenThroughNeverReplaced) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  // The second argument is put before the command, here to start a reader in the background.
  // Opening a FIFO for writing waits until something opens it for reading, so without the reader
  // the run would hang.
  const MliRun fifo =
      RunMli({"materials", Path("lib.mli"), "-o", Path("fifo")},
             "cat " + ShellQuoted(Path("fifo")) + " >" + ShellQuoted(Path("read.txt")) + " & ");
  EXPECT_EQ(fifo.status, 0) << fifo.err;
  // The shell does not wait for the background cat, so it gets a moment to finish writing its
  // copy.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(fs::is_fifo(Path("fifo")));
  EXPECT_NE(ReadWholeFile(Path("read.txt")).find("material 0"), std::string::npos);

  // A writer that patches lengths goes through a file of its own first.
  const MliRun repaired =
      RunMli({"repair", "-q", Path("lib.mli"), "-o", Path("fifo")},
             "cat " + ShellQuoted(Path("fifo")) + " >" + ShellQuoted(Path("repaired.mli")) + " & ");
  EXPECT_EQ(repaired.status, 0) << repaired.err;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The first line names the file, which differs between the two, so the comparison below starts
  // at the first line break.
  const std::string copy = RunMli({"materials", Path("repaired.mli")}).out;
  const std::string original = RunMli({"materials", Path("lib.mli")}).out;
  EXPECT_EQ(copy.substr(copy.find('\n')), original.substr(original.find('\n')))
      << "the same materials below the heading";

  // Numbers 1 and 3 are those of the null device on Linux. Making a node usually takes the
  // superuser, so the check is left out where that fails. With a node in the test's own folder, a
  // program that replaced it would not harm the real /dev/null.
  if (mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    const MliRun device = RunMli({"materials", Path("lib.mli"), "-o", Path("null")});
    EXPECT_EQ(device.status, 0) << device.err;
    EXPECT_TRUE(fs::is_character_file(Path("null")));
  }
  // On Linux each write to this device fails as if the disk were full, which shows that a failed
  // write reaches the status and the message.
  const MliRun full = RunMli({"materials", Path("lib.mli"), "-o", "/dev/full"});
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
  EXPECT_TRUE(fs::is_character_file("/dev/full"));

  // /dev/stdout is the descriptor the shell set up: a pipe, or a file
  // opened for appending.
  const MliRun piped = RunMli({"materials", Path("lib.mli"), "-o", "/dev/stdout"}, "", "| cat");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_NE(piped.out.find("material 0"), std::string::npos);
  WriteText(Path("appended.txt"), "first\n");
  RunMli({"materials", Path("lib.mli"), "-o", "/dev/stdout"}, "",
         ">>" + ShellQuoted(Path("appended.txt")));
  // The old line must still come first, directly followed by the listing's heading, which begins
  // with the path and a colon. Opening the file anew from its start would have wiped or
  // overwritten it.
  EXPECT_EQ(ReadWholeFile(Path("appended.txt")).rfind("first\n" + Path("lib.mli") + ": ", 0), 0u);
  // Written through, it takes binary bytes whatever the file it is open on is named.
  const MliRun sheet = RunMli({"preview", Path("lib.mli"), "-o", "/dev/stdout"}, "",
                              ">" + ShellQuoted(Path("sheet.bin")));
  EXPECT_EQ(sheet.status, 0) << sheet.err;
  // A PNG file starts with one byte that is not text, followed by these three letters.
  EXPECT_EQ(ReadWholeFile(Path("sheet.bin")).substr(1, 3), "PNG");

  WriteText(Path("target.txt"), "old");
  fs::create_symlink("target.txt", Path("link.txt"));
  // The target does not exist yet, so writing through this link has to create new.txt, while the
  // link itself stays a link.
  fs::create_symlink("new.txt", Path("dangling.txt"));
  for (const char* link : {"link.txt", "dangling.txt"}) {
    const MliRun run = RunMli({"materials", Path("lib.mli"), "-o", Path(link)});
    EXPECT_EQ(run.status, 0) << link << run.err;
    EXPECT_TRUE(fs::is_symlink(Path(link))) << link;
    EXPECT_NE(ReadWholeFile(Path(link)).find("material 0"), std::string::npos) << link;
  }
  EXPECT_EQ(DotFiles(place_.dir()), std::vector<std::string>{});
}

TEST_F(OutputRules, AnOutputThatIsAnInputIsRefusedBeforeAnyWork) {
  fs::create_directory(Path("d"));
  fs::copy_file(Path("lib.mli"), Path("d/x.mli"));
  // A hard link is the same file under another name, so comparing paths cannot find it; the files
  // themselves have to be compared.
  fs::create_hard_link(Path("lib.mli"), Path("hard.txt"));
  // The cases name one file in different ways: the same path, a path with a dot in front, one that
  // goes through "..", and hard links. In the folder case the clash appears only once the output
  // name is worked out, since d/x.mli would be written to d/x.txt.
  const std::vector<std::vector<std::string>> cases = {
      {"materials", Path("lib.mli"), "-o", Path("lib.mli")},
      {"materials", "lib.mli", "-o", "./lib.mli"},
      {"preview", "d/x.mli", "-o", "./d/../d/x.mli"},
      {"dump", Path("lib.mli"), "-o", Path("hard.txt")},
      // x.txt, a chunk file by its bytes, is left out so that x.mli alone is the input.
      {"materials", Path("d"), "--ext", "mli", "-o", Path("d")},
      {"preview", "--one-sheet", Path("lib.mli"), "-o", Path("hard.png")},
  };
  // This link is made after the table that names it, which is fine because the table holds only
  // paths and nothing runs before the loop.
  fs::create_hard_link(Path("lib.mli"), Path("hard.png"));
  WriteText(Path("d/x.txt"), "");
  fs::remove(Path("d/x.txt"));
  fs::create_hard_link(Path("d/x.mli"), Path("d/x.txt"));
  for (const auto& args : cases) {
    const MliRun run = RunMli(args, In());
    // Status 2 marks a wrong use of the command, as opposed to 1 for work that failed. The bytes
    // are compared as well, as a refusal that came after the file was opened for writing would be
    // too late.
    EXPECT_EQ(run.status, 2) << args.back() << run.err;
    EXPECT_NE(run.err.find("is the input"), std::string::npos) << run.err;
    EXPECT_EQ(ReadWholeFile(Path("lib.mli")), input_);
    EXPECT_EQ(ReadWholeFile(Path("d/x.mli")), input_);
  }
}

// Names in an -o folder come from the paths as given, below their common
// folder; two inputs that would write one file are refused with both named.
TEST_F(OutputRules, FolderOutputsAreNamedLexicallyAndNeverCollide) {
  for (const char* folder : {"a", "b", "in", "elsewhere"}) fs::create_directory(Path(folder));
  fs::copy_file(Path("lib.mli"), Path("a/x.mli"));
  fs::copy_file(Path("lib.mli"), Path("b/x.mli"));
  fs::copy_file(Path("lib.mli"), Path("elsewhere/package.json"));
  // The library is reached under the name lib.mli, while the file behind the link is called
  // package.json. An output named after the resolved file would overwrite it.
  fs::create_symlink("../elsewhere/package.json", Path("in/lib.mli"));
  const std::string victim = ReadWholeFile(Path("elsewhere/package.json"));

  const MliRun two = RunMli({"materials", "a/x.mli", "b/x.mli", "-o", "out"}, In());
  EXPECT_EQ(two.status, 0) << two.err;
  // The common folder of the two inputs is the one they were run from, so a and b stay in the
  // output paths and the equal file names do not meet.
  EXPECT_TRUE(fs::is_regular_file(Path("out/a/x.txt")));
  EXPECT_TRUE(fs::is_regular_file(Path("out/b/x.txt")));

  const MliRun linked = RunMli({"materials", "--json", "-r", "in", "-o", "elsewhere"}, In());
  EXPECT_EQ(linked.status, 0) << linked.err;
  // The output takes its name from the link, lib, with only the extension changed.
  EXPECT_TRUE(fs::is_regular_file(Path("elsewhere/lib.json")));
  EXPECT_EQ(ReadWholeFile(Path("elsewhere/package.json")), victim);

  // A link planted as a subfolder of the output folder sends nothing out.
  fs::create_directories(Path("planted"));
  // Output for a/x.mli belongs in planted/a, which here leads to another folder. Following it
  // would create elsewhere/x.txt, so the run has to stop at the link.
  fs::create_symlink(Path("elsewhere"), Path("planted/a"));
  const MliRun planted = RunMli({"materials", "a/x.mli", "b/x.mli", "-o", "planted"}, In());
  EXPECT_EQ(planted.status, 1);
  EXPECT_NE(planted.err.find("planted/a is a symbolic link"), std::string::npos) << planted.err;
  EXPECT_FALSE(fs::exists(Path("elsewhere/x.txt")));

  // The names differ only in the case of the extension, so both inputs would become x.txt. The
  // file system must tell upper from lower case for them to be two files.
  fs::copy_file(Path("lib.mli"), Path("a/x.MLI"));
  const std::vector<std::vector<std::string>> colliding = {
      {"materials", "a", "-o", "same"},
      {"check", "a/x.mli", "a/x.mli", "-o", "same"},
  };
  for (const auto& args : colliding) {
    const MliRun run = RunMli(args, In());
    EXPECT_EQ(run.status, 2) << args[1] << run.err;
    // The text ends at "a/x." because the two cases go on differently, one of them with either
    // spelling of the extension.
    EXPECT_NE(run.err.find("these inputs would write one output, same/x.txt: a/x."),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(Path("same"))) << "nothing made, not even the folder";
  }

  // The name is 254 characters long with its extension, and so is the output's, one below the
  // usual limit of 255. A temporary made by adding a suffix of more than one character to the full
  // name could not be created.
  const std::string longName = std::string(250, 'n') + ".mli";
  fs::copy_file(Path("lib.mli"), Path(longName));
  const MliRun along = RunMli({"materials", longName, "-o", "long/"}, In());
  EXPECT_EQ(along.status, 0) << along.err;
  EXPECT_TRUE(fs::is_regular_file(Path("long/" + std::string(250, 'n') + ".txt")));
  EXPECT_EQ(DotFiles(place_.dir()), std::vector<std::string>{});
}

// A .gltf's companions are written by the same rule: links planted at their
// names, or at the old fixed temporary names, send nothing elsewhere.
TEST_F(OutputRules, PlantedLinksAtCompanionNamesReachNoVictim) {
  // The sample's texture files beside it, so that the .gltf has images.
  for (const auto& entry : fs::directory_iterator(fs::path(Example("sample.mli")).parent_path())) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".GIF" || extension == ".JPG") {
      fs::copy_file(entry.path(), Path(entry.path().filename().string()));
    }
  }
  // The first run is there to learn which files go with the .gltf, so that the test need not know
  // their names.
  const MliRun first = RunMli({"export", Path("lib.mli"), "-o", Path("out/lib.gltf")});
  ASSERT_EQ(first.status, 0) << first.err;
  std::vector<std::string> companions;
  for (const auto& entry : fs::directory_iterator(Path("out"))) {
    if (entry.path().extension() != ".gltf") companions.push_back(entry.path().string());
  }
  // With too few companions the loops below would prove little, so the test stops here.
  ASSERT_GT(companions.size(), 2u) << "the buffer and images";
  WriteText(Path("victim"), "keep");
  for (const std::string& companion : companions) {
    fs::remove(companion);
    // Each companion now leads to the victim, and so does its name with ".partial" added. Writing
    // through any of these links would change the victim's text.
    fs::create_symlink(Path("victim"), companion);
    fs::create_symlink(Path("victim"), companion + ".partial");
  }
  const MliRun run = RunMli({"export", Path("lib.mli"), "-o", Path("out/lib.gltf")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(Path("victim")), "keep");
  for (const std::string& companion : companions) {
    // symlink_status looks at the entry itself and not at what it points to, so this proves the
    // link was replaced by a real file. That differs from a link named by -o itself, which is
    // written through.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(companion))) << companion;
  }
  EXPECT_EQ(DotFiles(Path("out")), std::vector<std::string>{});
}

TEST_F(OutputRules, ExportAndPreviewNameTheirOutputsAndCheckTheirExtensions) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;  // in stderr
  };
  // The order matters, as the cases share one folder: the first plain export makes lib.glb, and
  // the same command then fails because it exists. An empty message is found in any text, so those
  // cases test the status alone.
  const std::vector<Case> cases = {
      {{"export", "lib.mli", "-o", "out.txt"}, 2, "must end in .gltf or .glb: out.txt"},
      {{"preview", "lib.mli", "-o", "sheet.jpg"}, 2, "must end in .png: sheet.jpg"},
      {{"preview", "--one-sheet", "lib.mli", "-o", "sheet.jpg"}, 2, "must end in .png"},
      {{"export", "missing.mli", "-o", "sub/"}, 1, "missing.mli"},
      {{"export", "lib.mli"}, 0, ""},
      {{"export", "lib.mli"}, 1, "lib.glb exists: give -o lib.glb to replace it"},
      {{"preview", "lib.mli"}, 0, ""},
      {{"export", "lib.mli", "-o", "folder/"}, 0, ""},
      {{"export", "lib.mli", "lib.mli", "-o", "-"}, 2, "-o - takes one input"},
  };
  for (const Case& c : cases) {
    const MliRun run = RunMli(c.args, In());
    EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.args) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // A default name the system cannot look at is told with its reason.
  const std::string longName(254, 'n');
  fs::copy_file(Path("lib.mli"), Path(longName));
  const MliRun tooLong = RunMli({"export", longName}, In());
  EXPECT_EQ(tooLong.status, 1);
  EXPECT_NE(tooLong.err.find("mli: cannot look at " + longName + ".glb: File name too long"),
            std::string::npos)
      << tooLong.err;
  EXPECT_FALSE(fs::exists(Path("sub"))) << "a failed run leaves no empty folder";
  EXPECT_FALSE(fs::exists(Path("out.txt")));
  // Binary glTF begins with these four letters.
  EXPECT_EQ(ReadWholeFile(Path("lib.glb")).substr(0, 4), "glTF");
  EXPECT_EQ(ReadWholeFile(Path("lib.png")).substr(1, 3), "PNG");
  EXPECT_EQ(ReadWholeFile(Path("folder/lib.glb")).substr(0, 4), "glTF");
  // This is 0644, what is left of 0666 under a umask of 022, so the test has to run with that
  // umask. An output that kept the private mode of a temporary would fail here.
  EXPECT_EQ(fs::status(Path("lib.glb")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read)
      << "the mode a plain create gives under umask 022";
}

TEST_F(OutputRules, StandardInputAndOutputStandInForFiles) {
  // Placed before the command, this pipes the library into it, so the runs below that use it name
  // no input file.
  const std::string cat = "cat " + ShellQuoted(Path("lib.mli")) + " |";
  const MliRun glb = RunMli({"export", "lib.mli", "-o", "-"}, In());
  EXPECT_EQ(glb.status, 0) << glb.err;
  EXPECT_EQ(glb.out.substr(0, 4), "glTF");
  const MliRun png = RunMli({"preview", "-o", "-"}, cat);
  EXPECT_EQ(png.status, 0) << png.err;
  EXPECT_EQ(png.out.substr(1, 3), "PNG");
  const MliRun listed = RunMli({"materials", "--json"}, cat);
  EXPECT_EQ(listed.status, 0) << listed.err;
  // A dash stands for standard input wherever the output would name the file.
  EXPECT_EQ(listed.Json()["file"], "-");
  EXPECT_EQ(RunMli({"materials", "--json", Path("lib.mli")}).Json()["materialCount"],
            listed.Json()["materialCount"]);
  const MliRun imported = RunMli({"import", "--json", "--into", "editor"}, cat);
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.Json()["file"], "-");

  // On a terminal there is no input to take: a usage error.
  for (const char* command : {"materials", "import"}) {
    // The script tool gives the command a terminal as standard input and, with -e, passes on its
    // exit status. The command is quoted twice because two shells read it: the one that starts
    // script and the one that script starts.
    const std::string line =
        "script -qec " +
        ShellQuoted(ShellQuoted(MLI_EXECUTABLE) + " " + command + " >/dev/null 2>&1") +
        " /dev/null >/dev/null 2>&1";
    const int status = std::system(line.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << command << " " << status;
  }
}

// Starts the program directly, without a shell between, so the returned process is the program
// itself and a signal sent to it arrives there. Standard input is /dev/null and the other two
// streams go to files that are emptied first. The caller has to wait for the process.
pid_t Spawn(const std::vector<std::string>& args, const std::string& out, const std::string& err) {
  std::vector<char*> argv;
  std::string program = MLI_EXECUTABLE;
  argv.push_back(program.data());
  // The argument list points into these strings, so all copies are made before the first pointer
  // is taken and must live until the process is started.
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

// Finds direct children by reading the parent's number from each process's stat file. Entries of
// /proc that are not processes have no such text and are skipped.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string stat = ReadWholeFile((entry.path() / "stat").string());
    // The process name stands in brackets and may itself hold spaces or brackets, so the last
    // closing one is looked for. In "812 (mli) S 790" the fields then start at S, the state,
    // followed by the parent 790.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 2));
    char state = 0;
    pid_t ppid = 0;
    fields >> state >> ppid;
    if (ppid == parent) children.push_back(std::stoi(entry.path().filename().string()));
  }
  return children;
}

// The workers of `parent`, once its first output is in `out`.
std::vector<pid_t> WorkersAtWork(pid_t parent, const std::string& out) {
  std::vector<pid_t> workers;
  // Looks every 10 milliseconds for about ten seconds at most. When time runs out the last list is
  // returned whatever its size, so callers must check it.
  for (int i = 0; i < 1000; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    workers = ChildrenOf(parent);
    std::error_code ignored;
    if (workers.size() == 2 && !fs::is_empty(out, ignored)) break;
  }
  return workers;
}

// Waits about two seconds at most. A process has ended when its stat file is gone or its state is
// Z, a zombie that nobody has collected yet. The test cannot use waitpid for these processes, as
// they are not its own children.
bool Gone(pid_t pid) {
  for (int i = 0; i < 100; ++i) {
    const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    if (stat.empty() || stat.find(") Z") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// A signal to the parent alone ends the whole run: the workers are ended,
// no temporary stays, and the status is the signal's.
TEST_F(OutputRules, SignalsEndTheRunAndLeaveNoTemporaries) {
  fs::create_directory(Path("in"));
  // So many files keep both workers busy long enough for the signal to arrive in the middle of the
  // run.
  for (int i = 0; i < 120; ++i)
    fs::copy_file(Path("lib.mli"), Path("in/" + std::to_string(i) + ".mli"));
  for (const int signal : {SIGINT, SIGTERM}) {
    const std::string out = Path("out" + std::to_string(signal));
    const pid_t pid = Spawn({"export", "-j", "2", Path("in"), "-o", out, "--format", "gltf"},
                            Path("stdout"), Path("stderr"));
    ASSERT_GT(pid, 0);
    const std::vector<pid_t> workers = WorkersAtWork(pid, out);
    ASSERT_EQ(workers.size(), 2u);
    // The signal goes to this one process and not to its group, as a Ctrl-C in a terminal would,
    // so the workers end only if the parent sees to it.
    kill(pid, signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The parent must really die of the signal, not exit with a number, so that a calling shell
    // can see it was interrupted.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    for (const pid_t worker : workers) EXPECT_TRUE(Gone(worker)) << worker;
    EXPECT_EQ(DotFiles(out), std::vector<std::string>{});
  }
  // A worker killed outright costs only the file it was on; the pool goes on.
  const std::string out = Path("killed");
  const pid_t pid = Spawn({"export", "-j", "2", Path("in"), "-o", out, "--format", "gltf"},
                          Path("stdout"), Path("stderr"));
  const std::vector<pid_t> workers = WorkersAtWork(pid, out);
  ASSERT_FALSE(workers.empty());
  // SIGKILL cannot be caught, so the worker has no chance to tidy up or report, and the parent has
  // to do both.
  kill(workers[0], SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  const std::string told = ReadWholeFile(Path("stderr"));
  EXPECT_NE(told.find("a worker process ended without a result"), std::string::npos) << told;
  // The lost file still counts as read, so the total stays at 120.
  EXPECT_NE(told.find("120 files read"), std::string::npos);
  EXPECT_EQ(DotFiles(out), std::vector<std::string>{});
  std::size_t written = 0;
  for (const auto& entry : fs::directory_iterator(out))
    written += entry.path().extension() == ".gltf";
  std::size_t lost = 0;
  // Counts how often the message appears; moving one character on after each match keeps the
  // search from finding the same one again.
  for (std::size_t at = 0; (at = told.find("ended without a result", at)) != std::string::npos;
       ++at)
    ++lost;
  EXPECT_EQ(lost, 1u) << told.substr(told.size() - 200);
  // A worker may die after its file was renamed into place, before telling.
  EXPECT_GE(written + lost, 120u) << "every other file is written";
}

// The private copy of standard input: 0600 while it exists, gone after a
// signal.
TEST_F(OutputRules, TheCopyOfStandardInputIsPrivateAndRemovedOnASignal) {
  fs::create_directory(Path("tmp"));
  // The sleep keeps the pipe open after the library has been sent, so the program is still waiting
  // for more input while its copy is examined. TMPDIR leads the copy into an empty folder. The
  // shell prints the number of the last process in the pipeline, which is the program.
  const std::string command =
      "(cat " + ShellQuoted(Path("lib.mli")) +
      "; sleep 5) </dev/null 2>/dev/null | TMPDIR=" + ShellQuoted(Path("tmp")) + " " +
      ShellQuoted(MLI_EXECUTABLE) + " materials - >/dev/null 2>&1 & echo $!";
  std::FILE* shell = popen(command.c_str(), "r");
  ASSERT_NE(shell, nullptr);
  int pid = 0;
  ASSERT_EQ(std::fscanf(shell, "%d", &pid), 1);
  pclose(shell);
  std::vector<fs::path> copies;
  // Looks for up to about five seconds and stops as soon as a file appears, since the program
  // makes its copy at a moment the test cannot know.
  for (int i = 0; i < 500 && copies.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (const auto& entry : fs::directory_iterator(Path("tmp"))) copies.push_back(entry.path());
  }
  ASSERT_EQ(copies.size(), 1u);
  // Only the owner may read or write the copy, and this is checked while the program is still at
  // work.
  EXPECT_EQ(fs::status(copies[0]).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // The signal arrives while the program waits for input. Its end has to be seen before the folder
  // is checked, or the copy might still be there.
  kill(pid, SIGHUP);
  EXPECT_TRUE(Gone(pid));
  EXPECT_TRUE(fs::is_empty(Path("tmp")));
}

}  // namespace
