/*
 * Turns a note about one manual page into a single line. The kind of the note picks one of two
 * sentences, and for a text page a helper supplies the bracketed reason for its encoding.
 */
#include "manual_wording.h"
#include "common/file_names.h"

#include "words.h"

namespace ebf {

namespace {

std::string encodingSourceWords(TextEncodingSource source, Language language)
{
    switch (source) {
    case TextEncodingSource::ByteOrderMark:
        return say(language, {"by its byte-order mark", "由字节顺序标记判断"});
    case TextEncodingSource::ValidUtf8:
        return say(language, {"valid UTF-8", "有效的 UTF-8"});
    case TextEncodingSource::Detected:
        return say(language, {"detected", "自动检测"});
    case TextEncodingSource::Usual:
        return say(language, {"too short to tell; the usual encoding of texts in the program's language, name another "
                              "if it reads wrong",
                              "文本太短无法判断; 按界面语言常用的编码读取, 若显示不对请指定其他编码"});
    // Option shares the return after the switch, so a source without a case also reads "as given".
    case TextEncodingSource::Option:
        break;
    }
    return say(language, {"as given", "按指定"});
}

} // namespace

std::string pageNoteWords(const PageNote &note, Language language)
{
    // Any kind other than Encoding is worded as a scaled picture, so a new kind needs its own
    // branch before the return below.
    if (note.kind == PageNote::Kind::Encoding)
        return sayf(language, {"{1}: read as {2} ({3})", "{1}: 按 {2} 读取 ({3})"},
                    {utf8Name(note.file), note.encoding, encodingSourceWords(note.source, language)});
    // The old size fills {2} and {3}, the new one {4} and {5}: 960x1200 scaled to 480x600 reads
    // "is 960x1200 pixels; it went in as 480x600".
    return sayf(language,
                {"Note: {1} is {2}x{3} pixels; it went in as {4}x{5}, the width of the PSP's screen.",
                 "注意: {1} 为 {2}x{3} 像素; 已缩放为 {4}x{5}, 即 PSP 屏幕的宽度。"},
                {utf8Name(note.file), std::to_string(note.width), std::to_string(note.height),
                 std::to_string(note.newWidth), std::to_string(note.newHeight)});
}

} // namespace ebf
