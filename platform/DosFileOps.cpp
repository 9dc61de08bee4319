#include "platform/DosFileOps.h"

#include <unistd.h>

#include <cstdio>

#include "platform/DosAttributes.h"
#include "platform/DosPath.h"

namespace qv {

int dosRemove(const std::string& dosPath) {
    std::optional<std::string> path = resolveDosPath(dosPath);
    std::uint8_t attributes = 0;
    if (!path || readDosAttributes(*path, attributes) != 0 ||
        (attributes & (dosattr::kDirectory | dosattr::kReadOnly)) != 0) {
        return -1;
    }
    return ::unlink(path->c_str()) == 0 ? 0 : -1;
}

int dosRename(const std::string& from, const std::string& to) {
    std::optional<std::string> source = resolveDosPath(from);
    std::optional<std::string> target = resolveDosPath(to, LastComponent::kMayBeNew);
    std::uint8_t targetAttributes = 0;
    if (!source || !target ||
        (readDosAttributes(*target, targetAttributes) == 0 &&
         (targetAttributes & dosattr::kReadOnly) != 0)) {
        return -1;
    }
    return std::rename(source->c_str(), target->c_str()) == 0 ? 0 : -1;
}

int dosGetAttributes(const std::string& dosPath, std::uint8_t& attributes) {
    std::optional<std::string> path = resolveDosPath(dosPath);
    return path ? readDosAttributes(*path, attributes) : -1;
}

int dosSetAttributes(const std::string& dosPath, std::uint8_t attributes) {
    std::optional<std::string> path = resolveDosPath(dosPath);
    return path ? writeDosAttributes(*path, attributes) : -1;
}

int dosAccess(const std::string& dosPath, int mode) {
    std::optional<std::string> path = resolveDosPath(dosPath);
    std::uint8_t attributes = 0;
    if (!path || readDosAttributes(*path, attributes) != 0) {
        return -1;
    }
    if ((mode & 2) != 0 &&
        ((attributes & dosattr::kReadOnly) != 0 || ::access(path->c_str(), W_OK) != 0)) {
        return -1;
    }
    if ((mode & 4) != 0 && ::access(path->c_str(), R_OK) != 0) {
        return -1;
    }
    return 0;
}

}  // namespace qv
