/*
 * Encodes the parsed sources as the contents of the board's files. The functions work in memory
 * and return bytes or text, leaving the writing to the caller. Index and signature records are
 * appended in the order of the input, and the layout of a record comes from the formats headers.
 * The text table, the line ends and the made-up download files are built here.
 */
#include "samples/SampleFormats.h"

#include <algorithm>
#include <cstdio>

#include "formats/ConfigPro.h"
#include "formats/FilesIndex.h"
#include "formats/LanguageFile.h"
#include "formats/SignatureBase.h"
#include "formats/UserIndex.h"

namespace qv {

namespace {

// Code page 437 box drawing.
constexpr char kBar = '\xB3';
constexpr char kRule = '\xC4';

// Brings text to exactly width characters: shorter text gets blanks at its end, longer text is
// cut. The table's columns rely on this to stay in line.
std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// Draws one horizontal line of the table. The widths count the blank on either side of a cell, so
// the 12 characters of a file name take 14; they must change together with the rows in
// topFilesList.
std::string ruleLine(char left, char cross, char right) {
    // Column widths of the table: place, name, downloads, description.
    const std::size_t widths[] = {4, 14, 7, kTopFileDescriptionWidth + 2};
    std::string line(1, left);
    for (std::size_t i = 0; i < 4; ++i) {
        line.append(widths[i], kRule);
        line += i < 3 ? cross : right;
    }
    return line + "\r\n";
}

}  // namespace

// Checks the fields in the order of the table below and stops at the first that is too long. One
// byte of a field's room is kept back from the text, so a room of 9 would take 8 characters.
Result<Bytes> configPro(const ConfigFields& fields) {
    struct Field {
        const char* name;
        std::size_t offset;
        std::size_t room;
        // Refers to the caller's string without a copy, which holds because the table does not
        // outlive the call.
        const std::string& value;
    };
    const Field all[] = {
        {"display-file directory", ConfigBlock::kDisplayFileDirectory,
         ConfigBlock::kDisplayFileDirectoryRoom, fields.displayFileDirectory},
        {"user-base directory", ConfigBlock::kUserBaseDirectory,
         ConfigBlock::kUserBaseDirectoryRoom, fields.userBaseDirectory},
        {"editor", ConfigBlock::kEditor, ConfigBlock::kEditorRoom, fields.editor},
        {"signature directory", ConfigBlock::kSignatureDirectory,
         ConfigBlock::kSignatureDirectoryRoom, fields.signatureDirectory},
    };
    ConfigBlock block;
    for (const Field& field : all) {
        if (field.value.size() + 1 > field.room) {
            return failure(std::string("the ") + field.name + " \"" + field.value +
                           "\" is longer than the " + std::to_string(field.room - 1) +
                           " characters CONFIG.PRO holds");
        }
        block.setField(field.offset, field.value, field.room - 1);
    }
    return Bytes(block.bytes.begin(), block.bytes.end());
}

Bytes filesIndex(const std::vector<FileArea>& areas) {
    Bytes bytes;
    for (const FileArea& area : areas) {
        for (const std::string& file : area.files) {
            // The source reader admits area numbers from 1 to 32767, so the cast to an unsigned
            // type keeps their value.
            filesidx::appendRecord(bytes, file, static_cast<std::uint16_t>(area.number));
        }
    }
    return bytes;
}

std::string topFilesList(const std::string& boardName, const std::vector<TopFile>& files) {
    std::string list = "\r\n      The most downloaded files of " + boardName + "\r\n\r\n";
    list += ruleLine('\xDA', '\xC2', '\xBF');
    list += std::string(1, kBar) + " No " + kBar + " " + padded("File", 12) + " " + kBar +
            "   DLs " + kBar + " " + padded("Description", kTopFileDescriptionWidth) + " " + kBar +
            "\r\n";
    list += ruleLine('\xC3', '\xC5', '\xB4');
    int place = 0;
    for (const TopFile& file : files) {
        char number[16];
        // The remainder keeps the place within two digits and the cell at 4 characters: the 100th
        // file shows 0, the 101st shows 1.
        std::snprintf(number, sizeof number, " %2d ", ++place % 100);
        char downloads[16];
        // Five digits are enough for the 16-bit count, at most 65535, so this cell keeps its 7
        // characters.
        std::snprintf(downloads, sizeof downloads, " %5u ", static_cast<unsigned>(file.downloads));
        list += std::string(1, kBar) + number + kBar + " " + padded(file.name, 12) + " " + kBar +
                downloads + kBar + " " + padded(file.description, kTopFileDescriptionWidth) + " " +
                kBar + "\r\n";
    }
    list += ruleLine('\xC0', '\xC1', '\xD9');
    list += "\r\n  Updated every night by the board's maintenance run.\r\n";
    return list;
}

Bytes languageFile(const std::string& name, const std::string& displayDirectory,
                   const std::vector<Prompt>& prompts) {
    return language::encodeFile(name, displayDirectory, prompts);
}

Bytes usersIndex(const std::vector<BoardUser>& users) {
    Bytes bytes;
    std::uint32_t record = 0;
    for (const BoardUser& user : users) {
        // The host's record number, which the system does not read.
        usersidx::appendRecord(bytes, user.key, ++record);
    }
    return bytes;
}

Bytes signatureBase(const std::vector<Signature>& signatures) {
    Bytes bytes;
    for (const Signature& signature : signatures) {
        sigbase::appendRecord(bytes, signature.key, signature.text);
    }
    return bytes;
}

// Drops each CR and puts one before each LF, so LF and CR LF sources give the same result:
// "a\r\nb\n" becomes "a\r\nb\r\n". A last line without an LF stays without one.
std::string dosText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\r') {
            continue;  // a source that already has CR LF
        }
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

}  // namespace qv

namespace qv {

// The heading ends with 0x1A, the DOS end-of-file mark, so that typing the file under DOS stops
// before the binary part. The area number shows in the heading alone; two areas with the same file
// name get the same bytes after it.
Bytes areaFileContent(const std::string& name, std::int16_t area) {
    std::string head = name + ": sample file of area " + std::to_string(area) +
                       " of the Sample BBS, made by make-sample-board.\r\n\x1a";
    Bytes bytes(head.begin(), head.end());
    // A small linear congruential generator seeded from the name, so that
    // every build of the board holds the same files.
    std::uint32_t state = 2166136261u;
    for (unsigned char c : name) {
        // Unsigned 32-bit arithmetic wraps by definition, so the result is the same on every
        // platform.
        state = (state ^ c) * 16777619u;
    }
    // From 2048 to 18431 bytes follow the heading.
    std::size_t size = 2048 + state % 16384;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        // Takes the top byte, since the low bits of such a generator repeat after short periods.
        bytes.push_back(static_cast<std::uint8_t>(state >> 24));
    }
    return bytes;
}

// Used both for creating the directories and for the lines of the file-areas file, so that the two
// agree: area 3 is "files/area3".
std::string areaDirectory(std::int16_t area) {
    return "files/area" + std::to_string(area);
}

std::string fileAreasFile(const std::vector<FileArea>& areas) {
    std::string text =
        "# The file areas of the Sample BBS for downloads: NUMBER DIRECTORY.\n"
        "# Directories are relative to this file; DOS paths work too.\n";
    for (const FileArea& area : areas) {
        text += std::to_string(area.number) + " " + areaDirectory(area.number) + "\n";
    }
    return text;
}

}  // namespace qv
