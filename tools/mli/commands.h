// The subcommands of `mli`. Each registers itself on the application and,
// when it runs, stores its exit status: 0 success, 1 the file could not be
// read cleanly, 2 usage.
#pragma once

#include <CLI/CLI.hpp>

constexpr int kExitSuccess = 0;
constexpr int kExitReadFailed = 1;
constexpr int kExitUsage = 2;

void AddMaterialsCommand(CLI::App& app, int& exitCode);
void AddDumpCommand(CLI::App& app, int& exitCode);
void AddImportCommand(CLI::App& app, int& exitCode);
void AddCheckCommand(CLI::App& app, int& exitCode);
void AddExportCommand(CLI::App& app, int& exitCode);
void AddPreviewCommand(CLI::App& app, int& exitCode);
void AddBuildCommand(CLI::App& app, int& exitCode);
void AddRepairCommand(CLI::App& app, int& exitCode);
void AddMergeCommand(CLI::App& app, int& exitCode);
void AddExtractCommand(CLI::App& app, int& exitCode);
