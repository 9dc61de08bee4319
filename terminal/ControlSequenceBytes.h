// The classes of the bytes of an ECMA-48 control sequence (CSI, then
// parameter bytes, intermediate bytes and one final byte), for the decoders
// of the key sequences that terminals send.
#pragma once

#include <cstdint>

namespace qv {

// Parameter bytes: 30h..3Fh (digits, ; : < = > ?).
constexpr bool isParameterByte(std::uint8_t byte) {
    return byte >= 0x30 && byte <= 0x3F;
}
// Intermediate bytes: 20h..2Fh (space ! " # $ % & ' ( ) * + , - . /).
constexpr bool isIntermediateByte(std::uint8_t byte) {
    return byte >= 0x20 && byte <= 0x2F;
}
// Final bytes: 40h..7Eh (@ A..Z [ \ ] ^ _ ` a..z { | } ~).
constexpr bool isFinalByte(std::uint8_t byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

}  // namespace qv
