#pragma once
// The packer's side of the skin container: an LZHUF encoder whose output the
// reader decodes, and the layout of the decompressed image.

#include "skin/file/SkinRead.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orlent {

ORLENT_EXCEPTION_CLASS(ESkinPackError, Exception);

struct TSkinEntry {
    std::string name;
    TBytes data;
};

// Writes LZHUF symbols one at a time; the encoder's back end, and a way to
// build streams of a chosen shape.
class TLzhSymbolWriter {
public:
    // Starts a skin file whose header declares length bytes.
    TLzhSymbolWriter(TBytes& out, std::uint32_t length);
    ~TLzhSymbolWriter();
    void Literal(std::uint8_t byte);
    // A copy of length (3 to 60) bytes starting distance + 1 bytes back in
    // the ring (distance 0 to 4095).
    void Match(int length, int distance);
    // Pads the last byte with zero bits.
    void Finish();

private:
    struct TState;
    std::unique_ptr<TState> mState;
};

class TLzhEncoder {
public:
    // Compresses data into a whole skin file: 4-byte length + LZHUF stream.
    static TBytes Encode(TByteSpan data);
};

// Lays out the decompressed image: header (version, name-list length, eight
// zero bytes), the version's zero-filled skip block, the names joined with
// CR LF, the size table and the entries. Throws ESkinPackError for an unknown
// version, too many entries, or a name the reader would split or cut.
TBytes BuildSkinImage(const std::vector<TSkinEntry>& entries, std::uint32_t version);

// True when an entry of this name can be written as a file directly inside
// a folder on any target system: not empty, no folder or drive parts, no
// parent reference, no device name, nothing a file system would rename.
bool IsSafeEntryName(const std::string& name);

// An entry name as a terminal may show it: control characters (C0, DEL and
// the C1 controls as UTF-8 encodes them) become \xHH and a backslash \\,
// so a name cannot move the cursor, recolour or retitle the terminal, and
// the text still reads back to the name. Other bytes pass unchanged, so
// names in the system code page stay readable.
std::string EscapeEntryName(std::string_view name);

// BuildSkinImage followed by TLzhEncoder::Encode.
TBytes PackSkin(const std::vector<TSkinEntry>& entries, std::uint32_t version);

} // namespace orlent
