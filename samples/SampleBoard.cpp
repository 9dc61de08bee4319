/*
 * Builds the sample board in three stages: read the sources, make the bytes of CONFIG.PRO, then
 * create the directories and files. The first two stages write nothing, so an error there leaves
 * the board directory as it was. BoardWriter holds the board's path and the text of a failure; its
 * methods return false when they fail, the callers stop at once, and that text becomes the result
 * of buildSampleBoard.
 */
#include "samples/SampleBoard.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "samples/SampleFormats.h"
#include "samples/SampleSources.h"

namespace qv {

namespace {

namespace fs = std::filesystem;

// An art file as an editor saves it: the art, then its SAUCE block.
Bytes withSauce(const std::string& art, const SauceRecord& record) {
    Bytes bytes(art.begin(), art.end());
    const Bytes block = sauceBlock(record);
    bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

class BoardWriter {
  public:
    explicit BoardWriter(fs::path board) : board_(std::move(board)) {}

    bool directory(const std::string& name) {
        std::error_code failure;
        // create_directories also returns false for a directory that already exists, so failure is
        // judged by the error code alone. This lets a board be built over an earlier one.
        fs::create_directories(board_ / name, failure);
        if (failure) {
            error = "cannot create " + (board_ / name).string() + ": " + failure.message();
        }
        return !failure;
    }

    bool file(const std::string& name, const std::string& bytes) {
        fs::path path = board_ / name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so the test below also sees a write that fails only then, as
        // on a full disk. A failed open is seen here too, since the stream stays in its failed
        // state.
        out.close();
        if (!out) {
            error = "cannot write " + path.string();
        }
        return static_cast<bool>(out);
    }

    bool file(const std::string& name, const Bytes& bytes) {
        return file(name, std::string(bytes.begin(), bytes.end()));
    }

    // A subdirectory as CONFIG.PRO names it: a DOS path on drive C:, the
    // board's own directory, with an optional backslash at its end.
    static std::string field(const std::string& name, bool trailingBackslash) {
        return "C:\\" + name + (trailingBackslash ? "\\" : "");
    }

    std::string error;

  private:
    fs::path board_;
};

fs::path absoluteBoardPath(const std::string& boardDirectory) {
    std::error_code ignored;
    fs::path path = fs::absolute(boardDirectory, ignored).lexically_normal();
    // A path such as /tmp/board/ keeps its last separator when normalised and so has no file name;
    // its parent path is /tmp/board.
    if (!path.has_filename()) {
        path = path.parent_path();  // no trailing separator
    }
    return path;
}

// The files of each area under files/, named in lower case as files copied
// from a DOS disk often are, and the file-areas file that points there.
bool writeFileAreas(BoardWriter& board, const std::vector<FileArea>& areas) {
    for (const FileArea& area : areas) {
        std::string directory = areaDirectory(area.number);
        if (!board.directory(directory)) {
            return false;
        }
        for (const std::string& name : area.files) {
            std::string lower = name;
            for (char& c : lower) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            // Only the name on disk is lowered. The content is made from the name as areas.txt
            // spells it.
            if (!board.file(directory + "/" + lower, areaFileContent(name, area.number))) {
                return false;
            }
        }
    }
    return board.file("file-areas", fileAreasFile(areas));
}

}  // namespace

std::string buildSampleBoard(const std::string& sourceDirectory,
                             const std::string& boardDirectory) {
    Result<BoardSources> sources = readBoardSources(sourceDirectory);
    if (!sources) {
        return sources.error();
    }
    const BoardSettings& settings = sources->settings;

    BoardWriter board(absoluteBoardPath(boardDirectory));
    ConfigFields fields{board.field(settings.displayFiles, true),
                        board.field(settings.userBase, false), settings.editor,
                        board.field(settings.signatures, true)};
    // Made before any directory is created, so a field that does not fit stops the build with
    // nothing written.
    Result<Bytes> config = configPro(fields);
    if (!config) {
        return config.error();
    }

    // The order matters: directory("") makes the board itself, and each subdirectory comes before
    // the files put into it, because opening an output file creates no directory. The chain stops
    // at the first failure.
    bool written =
        board.directory("") && board.directory(settings.displayFiles) &&
        board.directory(settings.userBase) && board.directory(settings.signatures) &&
        board.file("CONFIG.PRO", *config) &&
        board.file("FILESIDX.PB", filesIndex(sources->areas)) &&
        board.file("MERIDEX.INI", dosText(sources->settingsFile)) &&
        board.file(settings.language + ".PBL",
                   languageFile(settings.language, "", sources->prompts)) &&
        board.file(settings.displayFiles + "/TOPFILES.ASC",
                   topFilesList("the Sample BBS", sources->topFiles)) &&
        board.file(settings.displayFiles + "/QVLOGO.ANS", sources->logo) &&
        board.file(settings.displayFiles + "/QVTITLE.ANS",
                   withSauce(sources->title, sources->titleSauce)) &&
        board.file(settings.userBase + "/USERSIDX.BBS", usersIndex(sources->users)) &&
        board.file(settings.signatures + "/VELLUMAR.SDB", signatureBase(sources->signatures));
    // writeFileAreas runs only if everything above was written; otherwise board.error still holds
    // the earlier failure.
    return written && writeFileAreas(board, sources->areas) ? std::string() : board.error;
}

}  // namespace qv
