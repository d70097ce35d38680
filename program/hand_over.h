#pragma once

#include <filesystem>
#include <string>

namespace qx {

// The running executable's own path, so that its siblings can be found.
std::filesystem::path executablePath(int argc, char** argv);

// Replaces this process with program `target` from the folder of `self`.
// Returns only when it could not be started, with the reason.
std::string handOver(const std::filesystem::path& self, const std::string& target);

}  // namespace qx
