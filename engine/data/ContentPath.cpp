#include "engine/data/ContentPath.h"

#include <fstream>
#include <sstream>

#include "engine/core/World.h"

namespace engine {

std::filesystem::path ResolveContentPath(const std::filesystem::path& root,
                                         const std::string& relative) {
    std::filesystem::path rel(relative);
    if (relative.empty() || rel.is_absolute() || rel.has_root_name())
        throw ContentError(relative + ": content paths are relative to the content folder");
    std::filesystem::path normal = rel.lexically_normal();
    if (!normal.empty() && *normal.begin() == "..")
        throw ContentError(relative + ": content paths may not leave the content folder");
    return root / normal;
}

std::string ReadContentFile(const std::filesystem::path& root, const std::string& relative) {
    std::filesystem::path p = ResolveContentPath(root, relative);
    std::ifstream in(p, std::ios::binary);
    if (!in) throw ContentError(relative + ": cannot read " + p.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace engine
