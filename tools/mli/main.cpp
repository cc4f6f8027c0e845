// Entry point of `mli`: builds the command line and maps parse outcomes to
// exit statuses (help and version succeed, every other parse error is usage).
#include <exception>
#include <iostream>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "tools/mli/commands.h"

int main(int argc, char** argv) {
  // Listings of large files are written line by line; nothing here uses C stdio.
  std::ios::sync_with_stdio(false);
#if defined(_WIN32)
  // The same bytes as on every other system: no CR added to line ends.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  CLI::App app{"Reads MLI material libraries and the chunk files they are made of.", "mli"};
  app.set_version_flag("--version", "mli " MLI_VERSION);
  app.require_subcommand(1);
  // A path such as /dir/file.mli is a file, not a Windows-style option.
  app.allow_windows_style_options(false);

  int exitCode = kExitSuccess;
  AddMaterialsCommand(app, exitCode);
  AddDumpCommand(app, exitCode);
  AddImportCommand(app, exitCode);
  AddCheckCommand(app, exitCode);
  AddExportCommand(app, exitCode);
  AddPreviewCommand(app, exitCode);

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kExitUsage;
  } catch (const std::exception& e) {
    std::cerr << "mli: " << e.what() << "\n";
    return kExitReadFailed;
  }
  return exitCode;
}
