// The emulated PC text screen: the display memory at segments B000h and
// B800h and the video services of INT 10h that the system uses. The local
// console writes into it as a DOS console would, the text window stores
// cells straight into it, and the terminal presenter mirrors the visible page
// onto the real terminal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv {

class PcScreen {
public:
    static constexpr int kRows = 25;
    static constexpr std::uint16_t kMonoSegment = 0xB000;
    static constexpr std::uint16_t kColourSegment = 0xB800;
    static constexpr std::size_t kSegmentBytes = 0x8000;  // 32 KB of each
    static constexpr int kPages = 8;
    static constexpr std::uint16_t kDefaultCursorShape = 0x0607;

    // INT 10h AH=0Fh.
    struct VideoState {
        std::uint8_t mode;
        std::uint8_t columns;
        std::uint8_t page;
    };

    // Mode 3, page 0, every page blank (space in attribute 07h), cursors at
    // (0, 0), the default cursor shape.
    PcScreen();

    VideoState videoState() const;
    // INT 10h AH=00h. Modes 0 and 1: 40 columns; 2 and 3: 80 columns; 7: 80
    // columns with its memory at B000h; any other mode is a graphics mode
    // with no text memory. Setting a mode blanks its text memory, homes every
    // page's cursor and selects page 0.
    void setMode(std::uint8_t mode);
    // INT 10h AH=05h.
    void setActivePage(std::uint8_t page);

    // true in modes 0 to 3 and 7.
    bool isTextMode() const;
    int columns() const { return columns_; }
    std::uint8_t mode() const { return mode_; }
    std::uint8_t activePage() const { return page_; }

    // The memory of a segment (B000h or B800h, kSegmentBytes each), or null.
    std::uint8_t* segment(std::uint16_t segment);
    const std::uint8_t* segment(std::uint16_t segment) const;
    // The start of a page's text memory in the current mode: B000h in mode 7,
    // else B800h, advanced by 25 x columns x 2 bytes per page. Null in a
    // graphics mode.
    std::uint8_t* pageMemory(std::uint8_t page);
    const std::uint8_t* pageMemory(std::uint8_t page) const;
    // The cells of the active page (what the screen shows), or null in a
    // graphics mode. Cell (c, r) is at (r * columns() + c) * 2: character,
    // then attribute.
    const std::uint8_t* visibleCells() const { return pageMemory(page_); }

    // INT 10h AH=FEh: the multitasker's shadow buffer for an address; without
    // a multitasker the address comes back unchanged.
    std::uint8_t* shadowBuffer(std::uint8_t* address) const { return address; }

    // INT 10h AH=02h and AH=03h: row in the high byte, column in the low byte.
    void setCursor(std::uint8_t page, std::uint8_t row, std::uint8_t column);
    std::uint16_t cursor(std::uint8_t page) const;
    // INT 10h AH=01h and the shape AH=03h reports: start line in the high
    // byte, end line in the low byte.
    void setCursorShape(std::uint16_t shape) { cursorShape_ = shape; }
    std::uint16_t cursorShape() const { return cursorShape_; }

private:
    void blank(std::uint8_t* memory, std::size_t bytes);

    std::array<std::uint8_t, kSegmentBytes> mono_{};
    std::array<std::uint8_t, kSegmentBytes> colour_{};
    std::array<std::uint16_t, kPages> cursors_{};
    std::uint8_t mode_ = 3;
    std::uint8_t page_ = 0;
    int columns_ = 80;
    std::uint16_t cursorShape_ = kDefaultCursorShape;
};

}  // namespace qv
