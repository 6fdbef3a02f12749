/*
 * Checks a skin file's bytes and writes one terminal-escaped line per problem to a stream.
 * CheckSkinFile first rejects files over the size cap. It then opens the container, using
 * SkinContainerProblem to tell a decompression size limit apart from damage, and notes a missing
 * description entry without failing on it. Next it loads the model with rules whose callbacks pass
 * limit messages through and record every image read. If the load throws, those recorded reads
 * explain the failure, and the result is true only when the load completes.
 */
#include "tools/SkinCheck.h"

#include "skin/model/WinSkinData.h"

#include <new>
#include <vector>

namespace orlent {

namespace {

std::string Where(const TSkinImageRead& read) { return "[" + read.Section + "] " + read.Key; }

std::string Size(const TSkinImageRead& read)
{
    return std::to_string(read.Width) + " x " + std::to_string(read.Height) + " pixels";
}

const char* FaultText(TBmpFault fault)
{
    // bfNone maps to the empty string; ImageProblem calls this only for siRefused reads, where a
    // fault is expected.
    switch (fault) {
    case TBmpFault::bfNotBmp: return "not a BMP file";
    case TBmpFault::bfUnsupported: return "a BMP form the program does not read (header, depth or compression)";
    case TBmpFault::bfTooLarge: return "larger than a skin image may be (32767 pixels a side, 67108864 in all)";
    case TBmpFault::bfDamaged: return "BMP pixel data cut short or running past its rows";
    case TBmpFault::bfNone: break;
    }
    return "";
}

// What is wrong with one image key, or nothing.
std::string ImageProblem(const TSkinImageRead& read)
{
    // siLoaded and siOverBudget give no line here; an over-budget image is explained only once
    // ESkinTooLarge reaches CheckSkinFile.
    switch (read.Status) {
    case TSkinImageStatus::siNotNamed:
        // A blank value means the key names nothing, which is allowed, so it is not reported.
        if (read.Value.empty())
            return {};
        return Where(read) + " = " + read.Value + ": names no image (the value must end in \".bmp\")";
    case TSkinImageStatus::siMissing:
        return read.Entry + ": missing or empty (named by " + Where(read) + ")";
    case TSkinImageStatus::siRefused:
        return read.Entry + ": " + FaultText(read.Fault) + " (named by " + Where(read) + ")";
    case TSkinImageStatus::siLoaded:
    case TSkinImageStatus::siOverBudget:
        break;
    }
    return {};
}

bool IsCaptionKey(const TSkinImageRead& read) { return read.Section == "Personality" && read.Key == "Top"; }

} // namespace

std::string SkinContainerProblem(TByteSpan bytes, std::size_t limit)
{
    TBytes image;
    const TLzhResult decoded = TLZH::Decode(bytes, limit, image);
    // possible is the most the payload after the header could expand to; a stream no longer than
    // its header gets 0. With limit 100 and possible 200, a declared size of 150 is reported as a
    // size problem, while 300 falls through to the damage text.
    const std::uint64_t possible = bytes.size() > lzh::kHeaderBytes ? TLZH::MaxExpansion(bytes.size() - lzh::kHeaderBytes)
                                                                    : 0;
    // A size the stream could really expand to is a size problem; a size it
    // could never reach is damage.
    if (decoded.status == TLzhStatus::lzTooLarge && decoded.declared > limit && decoded.declared <= possible)
        return "decompresses to " + std::to_string(decoded.declared) + " bytes, more than the " +
               std::to_string(limit) + " a skin may hold";
    return "not a skin file (corrupt, truncated or of an unknown format version)";
}

bool CheckSkinFile(TByteSpan bytes, std::ostream& out)
{
    auto say = [&out](const std::string& line) { out << EscapeForTerminal(line) << '\n'; };
    // Checked before OpenSkinFile, so an oversized file is never decoded.
    if (bytes.size() > kMaxSkinFileBytes) {
        say("(file): larger than the " + std::to_string(kMaxSkinFileBytes) + " bytes a skin file may have");
        return false;
    }
    TSkinReader reader;
    TQuickIni ini;
    if (!OpenSkinFile(bytes, reader, ini)) {
        say("(file): " + SkinContainerProblem(bytes, kMaxSkinLoadImage));
        return false;
    }
    TBytes description;
    std::string descriptionName;
    reader.FindEntry(kSkinDescriptionPart, description, descriptionName);
    if (descriptionName.empty())
        say(std::string("(description): no entry whose name contains \"") + kSkinDescriptionPart + "\"");

    std::vector<TSkinImageRead> reads;
    TSkinLoadRules rules;
    // Limit messages go through say, so they are escaped like every other line.
    rules.OnLimit = say;
    rules.OnImage = [&](const TSkinImageRead& read) {
        // Reads are kept in load order so the catch blocks below can inspect them after a throw.
        reads.push_back(read);
        if (const std::string problem = ImageProblem(read); !problem.empty())
            say(problem);
    };
    TSkinModel model;
    try {
        model.Load(ini, reader, rules);
        return true;
    } catch (const ESkinTooLarge&) {
        const std::string budget = std::to_string(kSkinPixelBudget);
        // No reads means the budget ran out before any image was reported.
        if (reads.empty()) {
            say("(images): the images need more than the pixel budget of " + budget + " pixels");
        } else if (const TSkinImageRead& last = reads.back(); last.Status == TSkinImageStatus::siOverBudget) {
            say(last.Entry + ": " + Size(last) + " take the skin past its pixel budget of " + budget +
                " pixels (named by " + Where(last) + ")");
        } else {
            say(last.Entry + ": the copy for " + Where(last) + " (" + Size(last) +
                ") takes the skin past its pixel budget of " + budget +
                " pixels; each picture counts once, and again for every copy the skin keeps");
        }
    } catch (const ESkinGeometry&) {
        // OnLimit has named the limit broken.
    } catch (const ESkinNoCaption&) {
        const TSkinImageRead* caption = nullptr;
        // If several reads match, the last one wins.
        for (const TSkinImageRead& read : reads)
            if (IsCaptionKey(read))
                caption = &read;
        if (!caption || caption->Value.empty())
            say("[Personality] Top: no caption image named; the program does not load a skin without one");
        else if (caption->Status == TSkinImageStatus::siLoaded)
            say(caption->Entry + ": the caption image (" + Size(*caption) + ") is too low for the " +
                std::to_string(ini.ReadInteger("Personality", "TopFrame", 1)) +
                " frames [Personality] TopFrame asks for");
        else
            say((caption->Entry.empty() ? Where(*caption) : caption->Entry) +
                ": is the caption image and did not load; the program does not load a skin without one");
    } catch (const std::bad_alloc&) {
        // Memory exhaustion is reported as a finding rather than escaping, so the function still
        // returns false.
        say("(images): out of memory while loading the images");
    }
    return false;
}

} // namespace orlent
