/*
 * Turns the text of a cue sheet into a CueSheet, line by line, and stops at the first rule that is
 * broken. parseCueSheet cuts and numbers the lines and hands each to Parser::line, which picks a
 * handler by the first word; the handler goes on reading from the same Words object. FILE and
 * TRACK lines append to the sheet, while INDEX, PREGAP and POSTGAP lines change its last track, so
 * their order matters. The flags in Parser carry that order from line to line, and closeTrack
 * checks a track once its lines are over.
 */
#include "disc/cue_sheet.h"

#include <algorithm>
#include <charconv>

namespace ebf {

namespace {

constexpr unsigned MAX_TRACKS = 99;
constexpr std::uint32_t FRAMES_PER_SECOND = 75;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string upper(std::string_view s)
{
    // Only ASCII letters change, whatever the locale, so the bytes of a UTF-8 name or word pass
    // through as they are.
    std::string out(s);
    for (char &c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

/// The words of one line; a word in double or single quotes keeps its
/// blanks (an apostrophe inside double quotes is a plain character).
class Words {
public:
    // Keeps a view, not a copy: the text of the line must outlive this object.
    explicit Words(std::string_view line) : m_rest(line) {}

    /// The next word, or nullopt at the end of the line (or an unclosed quote).
    std::optional<std::string> next()
    {
        skipBlanks();
        if (m_rest.empty())
            return std::nullopt;
        const char first = m_rest.front();
        if (first == '"' || first == '\'') {
            const std::size_t close = m_rest.find(first, 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            // For `"a b" X` the closing quote is at 4, so the word is the 3 characters from 1 and
            // 5 characters are dropped. An empty pair of quotes gives an empty word, which differs
            // from nullopt.
            std::string word(m_rest.substr(1, close - 1));
            m_rest.remove_prefix(close + 1);
            return word;
        }
        std::size_t end = 0;
        while (end < m_rest.size() && !isBlank(m_rest[end]))
            ++end;
        std::string word(m_rest.substr(0, end));
        m_rest.remove_prefix(end);
        return word;
    }
    /// What is left of the line, blanks around it trimmed.
    std::string_view rest()
    {
        skipBlanks();
        std::string_view r = m_rest;
        while (!r.empty() && isBlank(r.back()))
            r.remove_suffix(1);
        return r;
    }

private:
    void skipBlanks()
    {
        while (!m_rest.empty() && isBlank(m_rest.front()))
            m_rest.remove_prefix(1);
    }
    std::string_view m_rest;
};

Error lineError(unsigned line, Reason reason, std::string found = {}, unsigned track = 0, std::string expected = {})
{
    // The path stays empty because the parser sees only text; the caller of parseCueSheet knows
    // which file it came from.
    return cueSheetRefusal({}, line, reason, std::move(found), track, std::move(expected));
}

std::optional<unsigned> number(std::string_view text)
{
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits: "12x" stops early and fails, as do a sign, an empty text and
    // a value too large for unsigned. Leading zeros are fine, so "02" is 2.
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

/// mm:ss:ff in frames.
std::optional<std::uint32_t> frames(std::string_view text)
{
    const std::size_t a = text.find(':');
    const std::size_t b = a == std::string_view::npos ? a : text.find(':', a + 1);
    // Minutes may have three digits, seconds and frames two at most. That keeps the largest
    // result, 999:59:74, at 4,499,999 frames, far from overflowing 32 bits.
    if (b == std::string_view::npos || text.size() - b - 1 > 2 || b - a - 1 > 2 || a > 3)
        return std::nullopt;
    const auto mm = number(text.substr(0, a));
    const auto ss = number(text.substr(a + 1, b - a - 1));
    const auto ff = number(text.substr(b + 1));
    if (!mm || !ss || !ff || *ss >= 60 || *ff >= FRAMES_PER_SECOND)
        return std::nullopt;
    // 00:02:00 gives (0 * 60 + 2) * 75 = 150 frames.
    return (*mm * 60 + *ss) * FRAMES_PER_SECOND + *ff;
}

/// Why a track mode cannot go into a package, or nullopt for the modes it
/// can hold.
std::optional<Reason> unusableModeReason(const std::string &mode)
{
    if (mode == "MODE1/2048" || mode == "MODE2/2048")
        return Reason::CueCookedMode;
    if (mode == "MODE2/2336" || mode == "CDI/2336")
        return Reason::CueMode2336;
    if (mode == "MODE2/2324")
        return Reason::CueMode2324;
    if (mode == "CDG")
        return Reason::CueKaraokeMode;
    // A mode nobody knows ends here too. track() tries the usable modes before it asks, so there
    // nullopt means an unknown mode.
    return std::nullopt;
}

struct Parser {
    CueSheet sheet;
    bool trackOpen = false;      ///< the last track still takes INDEX, PREGAP and POSTGAP lines
    bool trackHasIndex1 = false; ///< the open track has its INDEX 01
    bool trackHasIndex = false;  ///< the open track has any INDEX

    // The pointer goes into the tracks vector and is good only until the next track is appended;
    // each handler fetches it anew.
    CueTrack *openTrack() { return trackOpen ? &sheet.tracks.back() : nullptr; }

    /// Ends the open track; a FILE line ends it too.
    Status closeTrack()
    {
        // Fetched before the flag is cleared, since openTrack gives null afterwards. The error
        // names the TRACK line, not the later line that ended the track. With no track open this
        // does nothing and succeeds.
        CueTrack *t = openTrack();
        trackOpen = false;
        if (t != nullptr && !trackHasIndex1)
            return lineError(t->line, Reason::CueNoIndex01, {}, t->number);
        return {};
    }

    Status line(unsigned n, std::string_view text)
    {
        Words words(text);
        const auto keywordWord = words.next();
        if (!keywordWord)
            return {};
        const std::string keyword = upper(*keywordWord);
        if (keyword == "REM") {
            const auto what = words.next();
            const auto value = words.next();
            // "REM SESSION 02" is refused as 2 > 1. A value that is no number counts as 1, so such
            // a remark is skipped like any other.
            if (what && upper(*what) == "SESSION" && value && number(*value).value_or(1) > 1)
                return lineError(n, Reason::CueSecondSession);
            return {};
        }
        if (keyword == "CATALOG" || keyword == "TITLE" || keyword == "PERFORMER" || keyword == "SONGWRITER" ||
            keyword == "FLAGS" || keyword == "ISRC" || keyword == "CDTEXTFILE" || keyword.starts_with(";"))
            return {};
        if (keyword == "FILE")
            return file(n, words);
        if (keyword == "TRACK")
            return track(n, words);
        if (keyword == "INDEX")
            return index(n, words);
        if (keyword == "PREGAP" || keyword == "POSTGAP")
            return gap(n, keyword, words);
        // Kept in the spelling of the sheet, not in upper case, and parsing goes on.
        sheet.unknownCommands.emplace_back(n, *keywordWord);
        return {};
    }

    Status file(unsigned n, Words &words)
    {
        if (Status st = closeTrack(); !st)
            return st;
        // The type is the last word; a bare name may hold blanks before it.
        std::string_view rest = words.rest();
        // rest() has trimmed both ends, so the last blank parts a name from a type and neither is
        // empty. `my game.bin BINARY` splits at 11 into "my game.bin" and "BINARY".
        const std::size_t typeAt = rest.find_last_of(" \t");
        if (rest.empty() || typeAt == std::string_view::npos)
            return lineError(n, Reason::CueFileNeedsNameAndType);
        const std::string type = upper(rest.substr(typeAt + 1));
        std::string_view nameText = rest.substr(0, typeAt);
        while (!nameText.empty() && isBlank(nameText.back()))
            nameText.remove_suffix(1);
        Words nameWords(nameText);
        std::string name;
        if (!nameText.empty() && (nameText.front() == '"' || nameText.front() == '\'')) {
            const auto quoted = nameWords.next();
            // Text between the closing quote and the type is refused with the same reason as a
            // quote that is never closed.
            if (!quoted || !nameWords.rest().empty())
                return lineError(n, Reason::CueQuotesOpen);
            name = *quoted;
        } else {
            name = std::string(nameText);
        }
        // Reached with an empty name only for an empty pair of quotes; a bare name has at least
        // one character here.
        if (name.empty())
            return lineError(n, Reason::CueFileNeedsName);
        CueFile f{name, CueFileType::Binary, n};
        if (type == "BINARY")
            f.type = CueFileType::Binary;
        else if (type == "MOTOROLA")
            f.type = CueFileType::Motorola;
        else if (type == "WAVE")
            f.type = CueFileType::Wave;
        else if (type == "MP3" || type == "AIFF" || type == "FLAC" || type == "OGG" || type == "APE")
            return lineError(n, Reason::CueCompressedAudio, type);
        else
            return lineError(n, Reason::CueUnknownFileType, type);
        sheet.files.push_back(std::move(f));
        return {};
    }

    Status track(unsigned n, Words &words)
    {
        // Also guards the file index below: with no files, size() - 1 would wrap around.
        if (sheet.files.empty())
            return lineError(n, Reason::CueTrackBeforeFile);
        if (Status st = closeTrack(); !st)
            return st;
        const auto numberWord = words.next();
        const auto modeWord = words.next();
        const auto value = numberWord ? number(*numberWord) : std::nullopt;
        if (!value || !modeWord)
            return lineError(n, Reason::CueTrackNeedsNumberAndMode);
        // Numbers must run without gaps from 1, across FILE lines too. After two tracks 3 is
        // expected, so "TRACK 04 AUDIO" is refused with track 4 and expected "3".
        const unsigned expected = static_cast<unsigned>(sheet.tracks.size()) + 1;
        if (*value > MAX_TRACKS || expected > MAX_TRACKS)
            return lineError(n, Reason::CueTooManyTracks, {}, *value);
        if (*value != expected)
            return lineError(n, Reason::CueTrackOutOfOrder, {}, *value, std::to_string(expected));
        const std::string mode = upper(*modeWord);
        CueTrack t;
        t.number = *value;
        t.line = n;
        t.file = sheet.files.size() - 1;
        if (mode == "MODE2/2352")
            t.mode = CueTrackMode::Mode2Raw;
        else if (mode == "MODE1/2352")
            t.mode = CueTrackMode::Mode1Raw;
        else if (mode == "AUDIO")
            t.mode = CueTrackMode::Audio;
        else if (auto why = unusableModeReason(mode))
            return lineError(n, *why, mode);
        else
            return lineError(n, Reason::CueUnknownMode, mode);
        if (t.number == 1 && t.mode == CueTrackMode::Audio)
            return lineError(n, Reason::CueMusicCd, {}, 1);
        // Appended only after all checks of the line have passed; the flags then start afresh, or
        // the INDEX lines of the track before would count for this one.
        sheet.tracks.push_back(t);
        trackOpen = true;
        trackHasIndex1 = false;
        trackHasIndex = false;
        return {};
    }

    Status index(unsigned n, Words &words)
    {
        CueTrack *t = openTrack();
        if (t == nullptr)
            return lineError(n, Reason::CueIndexOutsideTrack);
        const auto numberWord = words.next();
        const auto timeWord = words.next();
        // 100 stands for no number at all.
        const unsigned which = numberWord ? number(*numberWord).value_or(100) : 100;
        const auto at = timeWord ? frames(*timeWord) : std::nullopt;
        if (which > 99)
            return lineError(n, Reason::CueIndexNumber);
        if (!at)
            return lineError(n, Reason::CueBadTime, timeWord.value_or(""));
        const unsigned frame = *at;
        // Set for INDEX 02 to 99 as well, so a PREGAP after any of them is refused.
        trackHasIndex = true;
        if (which == 0) {
            // INDEX 00 has to come before INDEX 01 in the text, not just in time; a repeated INDEX
            // 00 is reported as such first.
            if (t->index0 || trackHasIndex1)
                return lineError(n, t->index0 ? Reason::CueIndex00Twice : Reason::CueIndex00AfterIndex01);
            if (Status st = notBeforePrevious(n, frame); !st)
                return st;
            t->index0 = frame;
        } else if (which == 1) {
            if (trackHasIndex1)
                return lineError(n, Reason::CueIndex01Twice);
            // Equal times pass: the track then has an INDEX 00 but no sectors between the two.
            if (t->index0 && frame < *t->index0)
                return lineError(n, Reason::CueIndex01BeforeIndex00);
            if (Status st = notBeforePrevious(n, frame); !st)
                return st;
            t->index1 = frame;
            trackHasIndex1 = true;
        }
        // INDEX 02 to 99 mark places inside a track; the disc does not need them.
        return {};
    }

    /// A time must not lie before the previous track's INDEX 01 in the same file.
    Status notBeforePrevious(unsigned n, std::uint32_t at)
    {
        if (sheet.tracks.size() < 2)
            return {};
        // The previous track's index1 is always set by now, because closeTrack refused it
        // otherwise before this track was added.
        const CueTrack &previous = sheet.tracks[sheet.tracks.size() - 2];
        // The same time is refused too, which leaves each track at least one sector after the one
        // before: with the previous INDEX 01 at 150, 150 fails and 151 passes. Times in different
        // files are not compared, as each file counts from 0.
        if (previous.file == sheet.tracks.back().file && at <= previous.index1)
            return lineError(n, Reason::CueIndexBeforeTrackStart, {}, previous.number);
        return {};
    }

    Status gap(unsigned n, const std::string &keyword, Words &words)
    {
        CueTrack *t = openTrack();
        if (t == nullptr)
            return lineError(n, Reason::CueGapOutsideTrack, keyword);
        const auto timeWord = words.next();
        const auto length = timeWord ? frames(*timeWord) : std::nullopt;
        if (!length)
            return lineError(n, Reason::CueBadTime, timeWord.value_or(""));
        if (keyword == "PREGAP") {
            // PREGAP must precede every INDEX of its track, while POSTGAP below needs INDEX 01 to
            // have been read.
            if (trackHasIndex)
                return lineError(n, Reason::CuePregapAfterIndex);
            t->pregap = *length;
        } else {
            if (!trackHasIndex1)
                return lineError(n, Reason::CuePostgapBeforeIndex01);
            t->postgap = *length;
        }
        return {};
    }
};

} // namespace

Result<CueSheet> parseCueSheet(std::string_view text)
{
    if (text.find('\0') != std::string_view::npos)
        return lineError(0, Reason::CueBinary);
    constexpr std::string_view BOM = "\xEF\xBB\xBF";
    if (text.starts_with(BOM))
        text.remove_prefix(BOM.size());

    Parser parser;
    unsigned n = 0;
    // The test on n lets an empty text through once as a blank line; it then fails for having no
    // track.
    while (!text.empty() || n == 0) {
        ++n;
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        if (Status st = parser.line(n, line); !st)
            return st.error();
        if (end == std::string_view::npos)
            break;
        // CR LF is one line end; a lone CR or LF is one too.
        const std::size_t skip = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        text.remove_prefix(end + skip);
    }
    if (parser.sheet.tracks.empty())
        return lineError(0, Reason::CueNoTrack);
    // No TRACK or FILE line follows the last track, so its missing INDEX 01 would go unnoticed
    // without this call.
    if (Status st = parser.closeTrack(); !st)
        return st.error();
    // A member of a local is not moved implicitly; without std::move the vectors would be copied.
    return std::move(parser.sheet);
}

Error cueSheetRefusal(const std::filesystem::path &cue, unsigned line, Reason reason, std::string found, unsigned track,
                      std::string expected)
{
    // The second member stays empty; what went wrong is carried by the reason and the values set
    // below.
    Error error{ErrorCode::BadCueSheet, {}, cue};
    error.reason = reason;
    error.line = line;
    error.found = std::move(found);
    error.track = track;
    error.expected = std::move(expected);
    return error;
}

} // namespace ebf
