// ListItem: an item that a ListView can measure and draw. Items draw
// themselves through the HostServices they are given, starting at the cursor
// position that the view has set.
#pragma once

#include <cstdint>

#include "host/HostServices.h"

namespace qv {

class ListItem {
  public:
    explicit ListItem(std::int16_t height) : height_(height) {}
    ListItem(const ListItem&) = delete;
    ListItem& operator=(const ListItem&) = delete;

    // Flips the tagged flag and returns its new value; the base item has no
    // tag to flip and returns the flag unchanged.
    virtual std::uint16_t toggle() { return tagged_; }
    // Draws the item's whole line.
    virtual void draw(HostServices& host) = 0;
    // Draws the item's name field as the cursor bar.
    virtual void drawHighlighted(HostServices& host) = 0;
    // Draws the item's name field in its normal colours.
    virtual void drawPlain(HostServices& host) = 0;

    virtual ~ListItem() = default;

    // Screen rows the item takes in a list view.
    std::int16_t height() const { return height_; }
    std::uint16_t tagged() const { return tagged_; }
    void setTagged(std::uint16_t tagged) { tagged_ = tagged; }

  protected:
    std::int16_t height_;
    std::uint16_t tagged_ = 0;
};

}  // namespace qv
