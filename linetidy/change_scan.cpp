/*
 * Counts byte by byte what a conversion would change and puts the counts into words. StartScan
 * comes first, then ScanBytes for each block, FinishScan once at the end, and DescribeChanges
 * last. A CR or LF is held in the ChangeScan until a later byte shows which line end it belongs
 * to, so an end split between two blocks is still judged whole.
 */
#include "linetidy/change_scan.h"

#include "common/string_routines.h"

namespace linetidy {

using namespace common;

namespace {

constexpr uint8_t kCR = 0x0D;
constexpr uint8_t kLF = 0x0A;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kEndOfFile = 0x1A;

void EndLine(ChangeScan& s) {
    s.TrailingBlanks += s.TrailingRun;
    s.TrailingRun = 0;
    s.Column = 0;
    s.LineOpen = false;
}

// The LF end of the line before is whole once something else than a CR follows it.
void SettleLF(ChangeScan& s) {
    if (!s.AfterLF) return;
    s.AfterLF = false;
    // For a CrLf target, "A CR LF B" passes as it is, while "A LF B" and "A LF CR B" each add one
    // line end.
    const bool same = !s.LFWithCR && ((s.Target == LineEnd::Lf && s.LFFormCRs == 0) ||
                                      (s.Target == LineEnd::CrLf && s.LFFormCRs == 1));
    if (!same) ++s.LineEnds;
}

// A run of CRs that no LF follows: each one a line end of its own.
void SettleCRs(ChangeScan& s) {
    if (s.PendingCRs == 0) return;
    if (s.Target != LineEnd::Cr) s.LineEnds += s.PendingCRs;
    EndLine(s);
    s.PendingCRs = 0;
}

void ScanByte(ChangeScan& s, uint8_t raw) {
    const uint8_t c = s.StripHighBit ? static_cast<uint8_t>(raw & 0x7F) : raw;
    if (c != raw) ++s.HighBits;
    if (c == kCR) {
        if (s.AfterLF)
            s.LFWithCR = true;
        else
            ++s.PendingCRs;
        return;
    }
    if (c == kLF) {
        SettleLF(s);
        // Only none, one or more matters later; the cap also keeps 256 CRs from becoming 0 in the
        // byte.
        s.LFFormCRs = static_cast<uint8_t>(s.PendingCRs > 2 ? 2 : s.PendingCRs);
        s.PendingCRs = 0;
        s.AfterLF = true;
        s.LFWithCR = false;
        EndLine(s);
        return;
    }
    // Held line ends are settled before this byte is counted, as SettleCRs resets the column and
    // would otherwise lose it.
    SettleLF(s);
    SettleCRs(s);
    // A NUL takes no column and does not break a run of trailing blanks.
    if (c == 0) {
        ++s.Nuls;
        return;
    }
    if (c == kTab && s.TabsToSpaces) ++s.Tabs;
    s.LineOpen = true;
    s.TrailingRun =
        IsBlankCode(static_cast<char>(c)) ? static_cast<uint16_t>(s.TrailingRun + 1) : 0;
    // A line that reaches the width is wrapped; the count of its rest starts again.
    if (++s.Column == s.WrapWidth) {
        // At a width of 80, a line of 200 characters counts twice and leaves Column at 40.
        ++s.Wrapped;
        s.Column = 0;
    }
}

void AppendCount(CountedString& text, uint32_t n, const char* one, const char* many) {
    if (n == 0) return;
    if (text.Length != 0) AppendText(text, ", ");
    AppendDecimal(text, n);
    Append(text, ' ');
    AppendText(text, n == 1 ? one : many);
}

} // namespace

void StartScan(ChangeScan& scan, LineEnd target, bool stripHighBit, bool tabsToSpaces,
               uint16_t wrapWidth) {
    scan = ChangeScan{};
    scan.Target = target;
    scan.StripHighBit = stripHighBit;
    scan.TabsToSpaces = tabsToSpaces;
    scan.WrapWidth = wrapWidth;
}

void ScanBytes(ChangeScan& scan, const uint8_t* bytes, uint32_t count) {
    for (uint32_t i = 0; i < count && !scan.Stopped; ++i) {
        // The end mark ends the text on the raw byte, before any strip.
        if (bytes[i] == kEndOfFile) {
            scan.Stopped = true;
            scan.EndMark = true;
            break;
        }
        ScanByte(scan, bytes[i]);
    }
}

void FinishScan(ChangeScan& scan) {
    SettleLF(scan);
    SettleCRs(scan);
    // LineOpen is still set only when no CR or LF ended the last line; EndLine then adds that
    // line's trailing blanks too.
    if (scan.LineOpen) {
        ++scan.LineEnds;
        EndLine(scan);
    }
}

void DescribeChanges(const ChangeScan& scan, CountedString& text) {
    text.Length = 0;
    AppendCount(text, scan.LineEnds, "line end", "line ends");
    AppendCount(text, scan.TrailingBlanks, "trailing blank", "trailing blanks");
    AppendCount(text, scan.Wrapped, "line wrapped", "lines wrapped");
    AppendCount(text, scan.Tabs, "tab expanded", "tabs expanded");
    AppendCount(text, scan.Nuls, "NUL dropped", "NULs dropped");
    AppendCount(text, scan.HighBits, "high bit cleared", "high bits cleared");
    if (scan.EndMark) {
        if (text.Length != 0) AppendText(text, ", ");
        AppendText(text, "the end mark and what follows dropped");
    }
    // FinishCheck prints this text after the file's name and a colon, so it must not be empty.
    if (text.Length == 0) AppendText(text, "changes");
}

} // namespace linetidy
