// FileServices on the host's library slots: fopen and the stream routines,
// find first and next, unlink, rename, access, getenv, time, and the file
// attributes through interrupt 21h function 43h (slot 53). A slot the host
// left empty makes its operation fail.
#pragma once

#include "host/FileServices.h"
#include "bindings/proboard/SlotTable.h"

namespace qv {

class SlotFileServices : public FileServices {
  public:
    explicit SlotFileServices(SlotTable slots) : slots_(slots) {}

    // The mode goes to the host's fopen unchanged.
    std::unique_ptr<Stream> open(const std::string& path, const std::string& mode) override;
    std::unique_ptr<DirectorySearch> findFirst(const std::string& pattern,
                                               std::uint8_t attributeMask,
                                               DirEntry& first) override;
    int remove(const std::string& path) override;
    int rename(const std::string& from, const std::string& to) override;
    int getAttributes(const std::string& path, std::uint8_t& attributes) override;
    int setAttributes(const std::string& path, std::uint8_t attributes) override;
    int access(const std::string& path, int mode) override;
    std::optional<std::string> getEnv(const std::string& name) override;
    std::uint32_t time() override;

  private:
    // Interrupt 21h function 43h on path; 0 or -1.
    int attributeCall(std::uint16_t function, const std::string& path, std::uint16_t& cx);

    SlotTable slots_;
};

}  // namespace qv
