/*
 * Carries out file operations on DOS paths by resolving them to Linux paths and passing the work
 * to the dos/ functions, wrapping opened files in a text or binary stream. Failures of open,
 * remove and rename are kept as one text with an absence flag, which a later successful open
 * clears. Paths on unmapped drives are gathered separately and stay listed. Directory handles work
 * relative to a held directory and report back only failed renames. Removals on an exit signal are
 * armed and disarmed in pairs, matched by the DOS path.
 */
#include "localfiles/LocalFileServices.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "dos/DosDirectory.h"
#include "dos/DosFile.h"
#include "dos/DosFileOps.h"
#include "dos/DosPath.h"
#include "dos/DosPathFailure.h"
#include "dos/HeldDirectory.h"
#include "localfiles/BinaryStream.h"
#include "localfiles/LocalDirectorySearch.h"
#include "localfiles/OpenMode.h"
#include "localfiles/TextStream.h"
#include "platform/ExitSignals.h"

namespace qv {

namespace {

// The stream of mode over name in the directory; null when the mode is no
// fopen mode or the file does not open.
std::unique_ptr<Stream> openIn(const HeldDirectory& directory, const std::string& name,
                               const std::string& mode) {
    std::optional<OpenMode> parsed = parseOpenMode(mode);
    if (!parsed) {
        return nullptr;
    }
    std::unique_ptr<DosFile> file = directory.openFile(name, parsed->access);
    if (!file) {
        return nullptr;
    }
    if (parsed->text) {
        return std::make_unique<TextStream>(std::move(file));
    }
    return std::make_unique<BinaryStream>(std::move(file));
}

// The operations go through held_; path_ serves only to build full names for a failure report. The
// handle keeps a reference to the LocalFileServices that made it, which must therefore outlive it.
class LocalDirectory : public DirectoryHandle {
  public:
    // path: the directory as it was named, ending in a separator; files
    // records why a rename failed.
    LocalDirectory(std::unique_ptr<HeldDirectory> held, std::string path, LocalFileServices& files)
        : held_(std::move(held)), path_(std::move(path)), files_(files) {}

    std::unique_ptr<Stream> open(const std::string& name, const std::string& mode) override {
        return openIn(*held_, name, mode);
    }
    int remove(const std::string& name) override { return held_->remove(name); }
    int rename(const std::string& from, const std::string& to) override {
        const int result = held_->rename(from, to);
        if (result != 0) {
            // With path_ "C:\WORK\" and from "A.TXT" the report gets "C:\WORK\A.TXT", a full path
            // that noteRenameFailure can look up again.
            files_.noteRenameFailure(path_ + from, path_ + to, errno);
        }
        return result;
    }

  private:
    std::unique_ptr<HeldDirectory> held_;
    std::string path_;
    LocalFileServices& files_;
};

}  // namespace

std::unique_ptr<Stream> LocalFileServices::open(const std::string& path, const std::string& mode) {
    std::optional<OpenMode> parsed = parseOpenMode(mode);
    if (!parsed) {
        lastFailure_ = path + ": \"" + mode + "\" is not a file mode";
        lastFailureIsAbsence_ = false;
        return nullptr;
    }
    // Looked up once: a failure is told from the same lookup.
    const DosPathResolution resolution =
        resolveDosPathExplained(path, DosFile::lastComponentFor(parsed->access));
    // A path that did not resolve leaves file null without an open being tried, so both kinds of
    // failure take the branch below.
    std::unique_ptr<DosFile> file =
        resolution.linuxPath ? DosFile::openResolved(*resolution.linuxPath, parsed->access)
                             : nullptr;
    if (!file) {
        noteFailure(resolution, path, parsed->access.write, errno);
        return nullptr;
    }
    // Nothing else clears the failure record: a remove or rename that succeeds leaves an earlier
    // failure standing.
    noteOpened();
    if (parsed->text) {
        return std::make_unique<TextStream>(std::move(file));
    }
    return std::make_unique<BinaryStream>(std::move(file));
}

std::unique_ptr<DirectorySearch> LocalFileServices::findFirst(const std::string& pattern,
                                                              std::uint8_t attributeMask,
                                                              DirEntry& first) {
    auto search = std::make_unique<LocalDirectorySearch>(findDosEntries(pattern, attributeMask));
    // Takes the first match out of the search, so the caller's next call gives the second. With
    // three matches, two remain; with none, the result is null and the search is dropped.
    if (!search->next(first)) {
        return nullptr;
    }
    return search;
}

int LocalFileServices::remove(const std::string& path) {
    const int result = dosRemove(path);
    if (result != 0) {
        // errno is handed over by value before noteFailure looks the path up again, since that
        // lookup may change it.
        noteFailure(path, LastComponent::kMustExist, true, errno);
    }
    return result;
}

int LocalFileServices::rename(const std::string& from, const std::string& to) {
    const int result = dosRename(from, to);
    if (result != 0) {
        noteRenameFailure(from, to, errno);
    }
    return result;
}

void LocalFileServices::noteRenameFailure(const std::string& from, const std::string& to,
                                          int errorNumber) {
    // The source is looked up after the failed rename: if it does not resolve, it gets the blame;
    // if it does, the target is reported as a path to be written that need not exist yet.
    if (!resolveDosPath(from)) {
        noteFailure(from, LastComponent::kMustExist, false, errorNumber);
    } else {
        noteFailure(to, LastComponent::kMayBeNew, true, errorNumber);
    }
}

int LocalFileServices::getAttributes(const std::string& path, std::uint8_t& attributes) {
    return dosGetAttributes(path, attributes);
}

int LocalFileServices::setAttributes(const std::string& path, std::uint8_t attributes) {
    return dosSetAttributes(path, attributes);
}

int LocalFileServices::access(const std::string& path, int mode) {
    const int result = dosAccess(path, mode);
    if (result != 0) {
        // A failed test is an ordinary answer here, so lastFailure_ stays as it was and only an
        // unmapped drive is noted.
        noteUnmappedDrive(path);
    }
    return result;
}

std::optional<std::string> LocalFileServices::getEnv(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // A variable set to nothing gives an empty string, while an unset one gives no value. The text
    // is copied because a later change of the environment may overwrite it.
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

std::uint32_t LocalFileServices::time() {
    // Seconds since 1970 cut to 32 bits; being unsigned, they wrap only in 2106.
    return static_cast<std::uint32_t>(std::time(nullptr));
}

std::string LocalFileServices::nativePath(const std::string& path) const {
    DosPathResolution resolution = resolveDosPathExplained(path, LastComponent::kMayBeNew);
    if (resolution.linuxPath) {
        return *resolution.linuxPath;
    }
    // Without a full resolution the path tried is the next best answer; the DOS path comes back as
    // given when there is none.
    return resolution.tried.empty() ? path : resolution.tried;
}

void LocalFileServices::noteFailure(const std::string& path, LastComponent last, bool forWriting,
                                    int errorNumber) {
    noteFailure(resolveDosPathExplained(path, last), path, forWriting, errorNumber);
}

void LocalFileServices::noteFailure(const DosPathResolution& resolution, const std::string& path,
                                    bool forWriting, int errorNumber) {
    // Text and flag are set from the same resolution and errno, so they describe the same failure.
    lastFailure_ = describeDosPathFailure(resolution, path, forWriting, errorNumber);
    lastFailureIsAbsence_ = isAbsenceFailure(resolution, errorNumber);
    noteUnmappedDrive(path);
}

void LocalFileServices::noteUnmappedDrive(const std::string& path) {
    // Paths are compared as spelled: "D:\A" and "d:\a" would be listed as two.
    if (namesUnmappedDrive(path) &&
        std::find(unmappedDrivePaths_.begin(), unmappedDrivePaths_.end(), path) ==
            unmappedDrivePaths_.end()) {
        unmappedDrivePaths_.push_back(path);
    }
}

std::unique_ptr<DirectoryHandle> LocalFileServices::openDirectory(const std::string& path) {
    std::unique_ptr<HeldDirectory> held = HeldDirectory::open(path);
    if (!held) {
        return nullptr;
    }
    std::string named = path;
    // Either separator counts as an ending, so "C:\WORK" becomes "C:\WORK\" and "C:/WORK/" stays.
    // An empty path stays empty, as a separator would turn it into the root.
    if (!named.empty() && named.back() != '\\' && named.back() != '/') {
        named += '\\';
    }
    return std::make_unique<LocalDirectory>(std::move(held), std::move(named), *this);
}

void LocalFileServices::removeOnExitSignal(const std::string& path) {
    // The files armed are those about to be made new (the list of a
    // download, the new copy of a file): their name as the exclusive open
    // makes it.
    std::optional<std::string> linuxPath = resolveDosPath(path, LastComponent::kNew);
    // The qv:: is needed, as the bare name would find this member function instead. The pair is
    // recorded only when the platform accepted the path.
    if (linuxPath && qv::removeOnExitSignal(*linuxPath)) {
        armedRemovals_.emplace_back(path, *linuxPath);
    }
}

void LocalFileServices::forgetRemovalOnExit(const std::string& path) {
    // The Linux path as it was armed: the name may resolve otherwise now.
    auto armed = std::find_if(armedRemovals_.begin(), armedRemovals_.end(),
                              [&path](const auto& removal) { return removal.first == path; });
    // The path must be spelled as it was when armed; one that is not in the list is ignored. If it
    // was armed twice, one call drops only the earlier entry.
    if (armed != armedRemovals_.end()) {
        qv::forgetRemovalOnExit(armed->second);
        armedRemovals_.erase(armed);
    }
}

}  // namespace qv
