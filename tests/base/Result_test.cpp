// Result<T>: a value, or the message of a failure.
#include "base/Result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qv {
namespace {

Result<int> half(int n) {
    // The remainder of a negative odd number is -1, so the comparison is with 0: half(-3) fails
    // just as half(7) does.
    if (n % 2 != 0) {
        return failure(std::to_string(n) + " is odd");
    }
    return n / 2;
}

TEST(Result, HoldsAValueOrTheMessageOfAFailure) {
    const Result<int> value = half(8);
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, 4);
    EXPECT_EQ(value.error(), "");
    const Result<int> failed = half(7);
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.error(), "7 is odd");
}

TEST(Result, AValueThatOnlyMovesIsGivenOut) {
    Result<std::unique_ptr<int>> made = std::make_unique<int>(5);
    ASSERT_TRUE(made);
    // The moved Result gives its pointer out as an rvalue; a plain *made would call for a copy,
    // which unique_ptr forbids.
    std::unique_ptr<int> taken = *std::move(made);
    EXPECT_EQ(*taken, 5);
    const Result<std::string> text = std::string("abc");
    EXPECT_EQ(text->size(), 3u);
}

TEST(Result, VoidIsSuccessOrAMessage) {
    // With no value to pass in, default construction alone means success.
    const Result<void> done;
    EXPECT_TRUE(done);
    const Result<void> failed = failure("disk full");
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.error(), "disk full");
}

}  // namespace
}  // namespace qv
