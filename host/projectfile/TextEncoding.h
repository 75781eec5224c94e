#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/projectfile/Room.h"
#include "platform/rtl/TextCodec.h"

// The character encoding of a project file, found from its byte-order mark or its XML
// declaration and never guessed, and the conversions between it and UTF-8.
//
// A file is decoded to UTF-8 as a whole; everything the host writes back goes through
// Encode, so a file keeps its encoding. Unchanged parts are copied as the original bytes,
// which is why ByteOffsets maps positions of the decoded text back onto the file.
class TextEncoding {
 public:
  // Raises EncodingError for an encoding the host cannot decode, or a byte-order mark
  // that the declaration contradicts, with the place of the declared name.
  static TextEncoding Detect(std::string_view bytes);

  // The name as the file gives it ("UTF-8" when it gives none).
  const std::string& Name() const { return name_; }
  bool IsUtf8() const { return charset_ == TCharset::Utf8; }
  // Bytes of the byte-order mark at the start of the file.
  size_t BomLength() const { return bomLength_; }

  // The file's text after the byte-order mark as UTF-8. For UTF-8 files use the bytes as
  // they are. Raises EncodingError with the byte offset of the first invalid sequence.
  std::string Decode(std::string_view bytes) const;
  // text (UTF-8) in this encoding; a character it cannot hold becomes a character
  // reference, so text must be XML character data. A file declared Shift_JIS is read as
  // code page 932, but gets a reference for every character that a reader with the
  // standard Shift_JIS table would read otherwise or not at all (①, ～); one declared
  // CP932 or Windows-31J gets the code page's bytes.
  std::string Encode(std::string_view text) const;
  // 1-based line of a byte offset in the file.
  size_t LineAt(std::string_view bytes, size_t offset) const;
  // For ascending offsets into Decode(bytes), the offsets of the same places in bytes.
  // REQUIRES: every offset lies on a character boundary.
  std::vector<size_t> ByteOffsets(std::string_view bytes, const std::vector<size_t>& textOffsets) const;

 private:
  std::string name_ = "UTF-8";
  std::string EncodeShiftJis(std::string_view text) const;

  TCharset charset_ = TCharset::Utf8;
  size_t bomLength_ = 0;
  bool strictShiftJis_ = false;
};

// A file whose encoding is unknown or whose bytes are not valid in it.
class EncodingError : public std::runtime_error {
 public:
  EncodingError(const std::string& what, size_t offset) : std::runtime_error(what), offset_(offset) {}
  size_t Offset() const { return offset_; }  // byte offset in the file

 private:
  size_t offset_;
};
