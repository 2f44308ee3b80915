/*
 * Turns a rename plan into the text that is kept on disk, and reads such text back with every
 * field checked. A text is a head of "key value" lines in a fixed order, then one record for each
 * move, then an "end" line with a checksum of everything before it. PlanText writes it whole; a
 * caller that makes the moves as it goes calls PlanHeadText, AppendPlannedMove for each move,
 * SetPlannedMoveCount if the count was not known, and EndPlanText last. ReadPlanHead stops after
 * the head, while ReadPlan goes on through the moves and the checksum. Writer and reader share the
 * order of lines and the words in them, so a change to one needs the same change in the other.
 */
#include "RenamePlan.h"

#include "name_rules/HexText.h"
#include "name_rules/NameRules.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdint>

namespace {

// ReadHead looks for the same word as a line key, where Line itself asks for the space; the two
// spellings must stay alike.
constexpr std::string_view Magic = "korvalo-renames ";
// Version 2 adds the line "volume": the volume's identity and the folder's
// path in it. Plans of version 1 are still read, without them. Version 3
// adds the lines "group...", and is written only for a plan that has a group
// (a part of a command over a folder and the folders below it): a plan of a
// command in one folder stays version 2, which the program before reads as
// ever. That one sets a plan of version 3 aside as newer, so that such a
// part is not taken back there; that is all it loses.
constexpr int PlainVersion = 2;
// Also the newest version that is read: ReadHead reports a higher one as Newer.
constexpr int GroupVersion = 3;

// The 64-bit FNV-1a hash. It finds accidental damage such as a cut or altered text; a change to it
// would make every plan already written read as damaged.
std::uint64_t Fnv1a(std::string_view bytes)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        // Without the cast, bytes from 0x80 up would be sign-extended where char is signed, and
        // the sum would differ between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

// The words are part of the format: ReadHead compares with the same ones.
const char* KindWord(RenamePlan::Kind kind)
{
    switch (kind) {
    case RenamePlan::Kind::Undo:
        return "undo";
    case RenamePlan::Kind::Redo:
        return "redo";
    case RenamePlan::Kind::Amend:
        return "amend";
    case RenamePlan::Kind::Done:
        return "done";
    case RenamePlan::Kind::Rename:
        break;
    }
    return "rename";
}

// Reads the text line by line and field by field; any surprise is damage.
class Reader {
public:
    // Keeps a view only, so the text must outlive the reader. The position moves only when a read
    // succeeds.
    explicit Reader(std::string_view text) : m_text(text) {}

    std::size_t Offset() const { return m_pos; }
    bool AtEnd() const { return m_pos == m_text.size(); }

    // "key value\n": the value, or false.
    bool Line(std::string_view key, std::string_view& value)
    {
        // A line without its newline is refused, which catches a text that was cut off inside it.
        const std::size_t end = m_text.find('\n', m_pos);
        if (end == std::string_view::npos)
            return false;
        const std::string_view line = m_text.substr(m_pos, end - m_pos);
        // The space after the key keeps "group" from matching a "group-folder" line. An empty
        // value passes here; callers that need one check for it.
        if (line.size() < key.size() + 1 || line.substr(0, key.size()) != key || line[key.size()] != ' ')
            return false;
        value = line.substr(key.size() + 1);
        m_pos = end + 1;
        return true;
    }
    // A decimal number followed by the separator.
    template <typename T> bool Number(T& n, char separator)
    {
        const char* begin = m_text.data() + m_pos;
        const char* end = m_text.data() + m_text.size();
        // from_chars skips no blanks and reports a number too big for T as an error; leading zeros
        // are fine, so "000000000042" gives 42.
        const auto [ptr, ec] = std::from_chars(begin, end, n);
        if (ec != std::errc() || ptr == begin || ptr == end || *ptr != separator)
            return false;
        m_pos = static_cast<std::size_t>(ptr - m_text.data()) + 1;
        return true;
    }
    bool Bytes(std::size_t count, std::string& out)
    {
        // Subtracting cannot wrap, since the position never passes the end; m_pos + count could,
        // with a huge length from a damaged record.
        if (m_text.size() - m_pos < count)
            return false;
        out.assign(m_text.substr(m_pos, count));
        m_pos += count;
        return true;
    }
    bool Char(char c)
    {
        if (m_pos >= m_text.size() || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

template <typename T> bool NumberOf(std::string_view s, T& n)
{
    // The whole of s must be the number: "12" passes, "12x" and "" do not. After a failure n may
    // still have been changed, as "12x" leaves 12 in it.
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    return ec == std::errc() && ptr == s.data() + s.size() && !s.empty();
}

bool IsFolderPath(const std::string& path)
{
    if (path.empty() || path.back() != '/' || path.find('\0') != std::string::npos)
        return false;
    // Every part between the separators is a plain name: the path leads
    // where it says, without a way up.
    std::size_t start = 0;
    while (start < path.size()) {
        // The path is known to end in "/", so a slash is always found here and start cannot wrap
        // round. "/a/../" gives the parts "", "a" and "..", and is refused at the last.
        const std::size_t slash = path.find('/', start);
        const std::string_view part = std::string_view(path).substr(start, slash - start);
        if (part == "." || part == "..")
            return false;
        start = slash + 1;
    }
    return true;
}

// A text field that may be empty, written as "-".
bool UnhexField(std::string_view hex, std::string& out)
{
    if (hex == "-") {
        out.clear();
        return true;
    }
    // Empty text has the one spelling "-"; a field of no characters counts as damage.
    return !hex.empty() && Unhex(hex, out) && !out.empty();
}

std::string HexField(const std::string& text)
{
    return text.empty() ? std::string("-") : Hex(text);
}

// "fsType fsid dev ino"
bool ReadIdentityNumbers(std::string_view v, FolderIdentity& identity)
{
    // Line has taken the newline off; it is put back so that the last number has a separator to
    // stop at, as the others do.
    std::string parts(v);
    parts += '\n';
    Reader r(parts);
    return r.Number(identity.fsType, ' ') && r.Number(identity.fsid, ' ') && r.Number(identity.dev, ' ')
        && r.Number(identity.ino, '\n') && r.AtEnd();
}

std::string IdentityNumbers(const FolderIdentity& identity)
{
    return std::to_string(identity.fsType) + ' ' + std::to_string(identity.fsid) + ' ' + std::to_string(identity.dev)
        + ' ' + std::to_string(identity.ino);
}

// "<identity> <path>", each in hex, "-" for none.
bool ReadVolume(std::string_view v, FolderIdentity& identity)
{
    // Hex and "-" hold no space, so the first space is the border between the two fields.
    const std::size_t space = v.find(' ');
    return space != std::string_view::npos && UnhexField(v.substr(0, space), identity.volume)
        && UnhexField(v.substr(space + 1), identity.path);
}

std::string VolumeField(const FolderIdentity& identity)
{
    return HexField(identity.volume) + ' ' + HexField(identity.path);
}

// One to 64 digits, lower-case letters or hyphens. The id is written as it is, not in hex, so it
// must hold no space or newline.
bool IsGroupId(std::string_view id)
{
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-';
    });
}

// On false the group may be half filled; ReadHead therefore reads into a local one and hands it to
// the plan only when complete.
bool ReadGroup(Reader& in, PlanGroup& group)
{
    std::string_view v;
    if (!in.Line("group", v) || !IsGroupId(v))
        return false;
    group.id = v;
    if (!in.Line("group-folder", v) || !Unhex(v, group.folder) || !IsFolderPath(group.folder))
        return false;
    if (!in.Line("group-identity", v) || !ReadIdentityNumbers(v, group.identity))
        return false;
    return in.Line("group-volume", v) && ReadVolume(v, group.identity);
}

const char* CaseWord(NameCase mode)
{
    switch (mode) {
    case NameCase::Upper:
        return "upper";
    case NameCase::FirstCapital:
        return "first-capital";
    case NameCase::Lower:
        break;
    }
    return "lower";
}

// Moves after the head: "id fromLength toLength from to\n" for each.
PlanReading ReadHead(Reader& in, RenamePlan& plan, std::size_t& count)
{
    std::string_view v;
    if (!in.Line("korvalo-renames", v))
        return PlanReading::Damaged;
    int version = 0;
    if (!NumberOf(v, version))
        return PlanReading::Damaged;
    // Tested before any other line is read, so that a later format with unknown lines is told as
    // Newer and not as Damaged.
    if (version > GroupVersion)
        return PlanReading::Newer;
    if (version < 1)
        return PlanReading::Damaged;
    if (!in.Line("folder", v) || !Unhex(v, plan.folder) || !IsFolderPath(plan.folder))
        return PlanReading::Damaged;
    if (!in.Line("identity", v) || !ReadIdentityNumbers(v, plan.identity))
        return PlanReading::Damaged;
    // The caller's plan may hold values from an earlier read, and version 1 has no line to replace
    // them.
    plan.identity.volume.clear();
    plan.identity.path.clear();
    if (version >= 2 && (!in.Line("volume", v) || !ReadVolume(v, plan.identity)))
        return PlanReading::Damaged;
    if (!in.Line("command", v) || v.empty() || v.find(' ') != std::string_view::npos)
        return PlanReading::Damaged;
    plan.command = v;
    if (!in.Line("time", v) || !NumberOf(v, plan.time))
        return PlanReading::Damaged;
    if (!in.Line("kind", v))
        return PlanReading::Damaged;
    if (v == "rename")
        plan.kind = RenamePlan::Kind::Rename;
    else if (v == "undo")
        plan.kind = RenamePlan::Kind::Undo;
    else if (v == "redo")
        plan.kind = RenamePlan::Kind::Redo;
    else if (v == "amend")
        plan.kind = RenamePlan::Kind::Amend;
    else if (v == "done")
        plan.kind = RenamePlan::Kind::Done;
    else
        return PlanReading::Damaged;
    if (!in.Line("reverts", v))
        return PlanReading::Damaged;
    plan.reverts = v == "-" ? std::string() : std::string(v);
    // A rename reverts nothing and every other kind must name a plan: "undo" with "-" is damage,
    // and so is "rename" with a name.
    if ((plan.kind == RenamePlan::Kind::Rename) != plan.reverts.empty()
        || (!plan.reverts.empty() && !IsPlainName(plan.reverts)))
        return PlanReading::Damaged;
    plan.group.reset();
    if (version == GroupVersion) {
        PlanGroup group;
        if (!ReadGroup(in, group))
            return PlanReading::Damaged;
        plan.group = std::move(group);
    }
    if (!in.Line("moves", v) || !NumberOf(v, count))
        return PlanReading::Damaged;
    // Kept apart from the moves, so that a plan of which only the head was read still tells how
    // many it has.
    plan.moveCount = count;
    return PlanReading::Read;
}

} // namespace

// Each piece starts with the newline that ends the line before. The command is written as it is: a
// space in it would make ReadHead refuse the plan.
std::string PlanHeadText(const RenamePlan& plan, std::size_t moves)
{
    std::string text;
    text += Magic;
    text += std::to_string(plan.group ? GroupVersion : PlainVersion);
    text += "\nfolder " + Hex(plan.folder);
    text += "\nidentity " + IdentityNumbers(plan.identity);
    text += "\nvolume " + VolumeField(plan.identity);
    text += "\ncommand " + plan.command;
    text += "\ntime " + std::to_string(plan.time);
    text += std::string("\nkind ") + KindWord(plan.kind);
    text += "\nreverts " + (plan.reverts.empty() ? std::string("-") : plan.reverts);
    if (plan.group) {
        text += "\ngroup " + plan.group->id;
        text += "\ngroup-folder " + Hex(plan.group->folder);
        text += "\ngroup-identity " + IdentityNumbers(plan.group->identity);
        text += "\ngroup-volume " + VolumeField(plan.group->identity);
    }
    // Twelve digits whatever the count, so that a count known only after
    // the moves can be put in afterwards (SetPlannedMoveCount).
    char count[16];
    std::snprintf(count, sizeof count, "%012zu", moves);
    text += "\nmoves ";
    text += count;
    text += '\n';
    return text;
}

void SetPlannedMoveCount(std::string& text, std::size_t moves)
{
    // The first match is the head's own line, as the names of the moves come after it, whatever
    // bytes they hold.
    const std::size_t at = text.find("\nmoves ");
    if (at == std::string::npos)
        return;
    char count[16];
    std::snprintf(count, sizeof count, "%012zu", moves);
    // 7 is the length of "\nmoves ", and the twelve digits are replaced in place: 42 becomes
    // "000000000042". This must come before EndPlanText, whose sum covers the count.
    text.replace(at + 7, 12, count, 12);
}

// The names are written as raw bytes and found again by their lengths, so they may hold spaces or
// newlines. Id 7 from "a.txt" to "b c.txt" gives "7 5 7 a.txtb c.txt\n", with nothing between the
// names.
void AppendPlannedMove(std::string& text, unsigned long long id, std::string_view from, std::string_view to)
{
    // Three numbers of at most 20 digits, each followed by a space.
    char numbers[66];
    char* p = numbers;
    for (const unsigned long long n : {id, static_cast<unsigned long long>(from.size()),
                                       static_cast<unsigned long long>(to.size())}) {
        // The limit of 62 is three numbers of 20 digits and the two spaces between them; the third
        // space still fits in the buffer behind it.
        p = std::to_chars(p, numbers + 20 * 3 + 2, n).ptr;
        p[0] = ' ';
        ++p;
    }
    text.append(numbers, static_cast<std::size_t>(p - numbers));
    text += from;
    text += to;
    text += '\n';
}

void EndPlanText(std::string& text)
{
    char sum[32];
    // The sum is taken before this line is added, so it covers all the text up to "end". Anything
    // changed or appended afterwards makes ReadPlan refuse the plan.
    const int n = std::snprintf(sum, sizeof sum, "end %016llx\n", static_cast<unsigned long long>(Fnv1a(text)));
    text.append(sum, static_cast<std::size_t>(n));
}

std::string CaseCommandWord(std::string_view command, NameCase mode)
{
    return std::string(command) + ':' + CaseWord(mode);
}

// Hex keeps spaces and colons of the extension out of the word; an empty extension gives "-", as
// in "ext-a:-".
std::string ExtCommandWord(std::string_view command, const std::string& ext)
{
    return std::string(command) + ':' + HexField(ext);
}

CommandWord ParseCommandWord(std::string_view word)
{
    CommandWord parsed;
    // Without a colon, npos makes the substr below take the whole word as the command.
    const std::size_t colon = word.find(':');
    parsed.command = word.substr(0, colon);
    if (colon == std::string_view::npos)
        return parsed;
    const std::string_view what = word.substr(colon + 1);
    // The prefix decides how the part after the colon is read. A part that is not understood
    // leaves the default in place, and no error is told.
    if (parsed.command.rfind("case-", 0) == 0) {
        for (const NameCase mode : {NameCase::Lower, NameCase::Upper, NameCase::FirstCapital})
            if (what == CaseWord(mode))
                parsed.mode = mode;
    } else if (parsed.command.rfind("ext-", 0) == 0) {
        std::string ext;
        if (UnhexField(what, ext))
            parsed.ext = std::move(ext);
    }
    return parsed;
}

std::string PlanText(const RenamePlan& plan)
{
    std::string text = PlanHeadText(plan, plan.moves.size());
    // Only an estimate to save regrowing: 32 covers the "end" line of 21 bytes, 48 the usual
    // numbers of a move. Longer numbers just make the string grow.
    std::size_t size = text.size() + 32;
    for (const PlannedMove& m : plan.moves)
        size += m.from.size() + m.to.size() + 48;
    text.reserve(size);
    for (const PlannedMove& m : plan.moves)
        AppendPlannedMove(text, m.id, m.from, m.to);
    EndPlanText(text);
    return text;
}

// Needs no more of the text than the head and does not check the sum, so damage among the moves
// shows only in ReadPlan.
PlanReading ReadPlanHead(std::string_view text, RenamePlan& plan)
{
    Reader in(text);
    std::size_t count = 0;
    plan.moves.clear();
    return ReadHead(in, plan, count);
}

// The plan is filled as the reading goes, so after any result but Read it may hold a part of the
// moves and must not be used.
PlanReading ReadPlan(std::string_view text, RenamePlan& plan)
{
    Reader in(text);
    std::size_t count = 0;
    plan.moves.clear();
    const PlanReading head = ReadHead(in, plan, count);
    if (head != PlanReading::Read)
        return head;
    // No more moves than the text has room for, whatever the count says.
    if (count > text.size() / 8)
        return PlanReading::Damaged;
    // The limit above keeps a damaged count from reserving huge memory. A valid move takes at
    // least 8 bytes: three numbers with their spaces make 6, two differing names at least 1, the
    // newline 1.
    plan.moves.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        PlannedMove m;
        std::size_t fromLength = 0, toLength = 0;
        if (!in.Number(m.id, ' ') || !in.Number(fromLength, ' ') || !in.Number(toLength, ' ')
            || !in.Bytes(fromLength, m.from) || !in.Bytes(toLength, m.to) || !in.Char('\n'))
            return PlanReading::Damaged;
        if (!IsPlainName(m.from) || !IsPlainName(m.to) || m.from == m.to)
            return PlanReading::Damaged;
        plan.moves.push_back(std::move(m));
    }
    // Taken before the "end" line is read, so that the sum is made over the same bytes as in
    // EndPlanText.
    const std::size_t summed = in.Offset();
    std::string_view v;
    // The sum is always written with 16 digits, zeros in front, and nothing may follow its line.
    if (!in.Line("end", v) || !in.AtEnd() || v.size() != 16)
        return PlanReading::Damaged;
    std::uint64_t sum = 0;
    const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), sum, 16);
    if (ec != std::errc() || ptr != v.data() + v.size() || sum != Fnv1a(text.substr(0, summed)))
        return PlanReading::Damaged;
    return PlanReading::Read;
}
