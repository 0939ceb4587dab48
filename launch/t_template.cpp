/*
 * Fills a template by plain text replacement and uses a regular expression only to find the loop
 * block. beginLoop copies the block's body into a template string and a working pass; nextLoop
 * appends the filled pass to the committed ones, and endLoop swaps those in for the holder.
 * mIsLooping decides which text setValue edits, so values for the surrounding text must be set
 * before beginLoop or after endLoop.
 */
#include "launch/t_template.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <iostream>
#include <memory>

#include "core/failures.h"

namespace {

// Inserted text is not searched again: replacing "x" by "xy" in "axbx" gives "axybxy" and ends.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
        out.append(text, from, at - from);
        out += with;
        from = at + what.size();
    }
    // A hit moves `from` past a non-empty tag, so 0 means that nothing was found.
    if (from == 0) return;
    out.append(text, from, std::string::npos);
    text = std::move(out);
}

std::string ErrorText(int code) {
    PCRE2_UCHAR msg[256];
    pcre2_get_error_message(code, msg, sizeof msg);
    return reinterpret_cast<const char*>(msg);
}

// Length in bytes of the UTF-8 character that starts at `at` (1 for a stray byte).
std::size_t CharLength(const std::string& s, std::size_t at) {
    // Counts continuation bytes (10xxxxxx), so the two bytes C3 A9 give 2.
    std::size_t n = 1;
    while (at + n < s.size() && (static_cast<unsigned char>(s[at + n]) & 0xC0) == 0x80 && n < 4) ++n;
    return n;
}

}  // namespace

void TTemplate::resetContent(std::string newcontent) {
    mContent = std::move(newcontent);
    mLoopTemplateContent.clear();
    mSingleLoopContent.clear();
    mLoopAllContent.clear();
    mIsLooping = false;
}

void TTemplate::setValue(const std::string& tag, const std::string& value) {
    // With an empty tag ReplaceAll would find the same position for ever.
    if (tag.empty()) throw core::ArgumentException("String cannot be of zero length. (Parameter 'tag')");
    ReplaceAll(mIsLooping ? mSingleLoopContent : mContent, tag, value);
}

void TTemplate::beginLoop(const std::string& looptag) {
    std::string pattern = TagPattern;
    ReplaceAll(pattern, "{0}", looptag);

    int error = 0;
    PCRE2_SIZE offset = 0;
    std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> re(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                      PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr),
        &pcre2_code_free);
    if (!re)
        throw core::ArgumentException("Invalid pattern '" + pattern + "' at offset " + std::to_string(offset) + ". " +
                                      ErrorText(error));
    // Sized from the pattern, so there is room for every group and a match does not return 0.
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> md(
        pcre2_match_data_create_from_pattern(re.get(), nullptr), &pcre2_match_data_free);

    const auto* subject = reinterpret_cast<PCRE2_SPTR>(mContent.data());
    std::string replaced;
    std::string body;
    bool matched = false;
    std::size_t copied = 0;  // content before this offset is in `replaced`
    std::size_t start = 0;
    while (start <= mContent.size()) {
        const int rc = pcre2_match(re.get(), subject, mContent.size(), start, 0, md.get(), nullptr);
        if (rc == PCRE2_ERROR_NOMATCH) break;
        if (rc < 0) throw core::InvalidOperationException("The loop pattern '" + pattern + "' failed: " + ErrorText(rc));
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.get());
        matched = true;
        replaced.append(mContent, copied, ov[0] - copied);
        replaced += LOOP_HOLDER;
        copied = ov[1];
        // Group 1 is greedy and takes the blanks as well: with the tag "@", "a@ x @b" gives the
        // body " x " and the content "a#LOOP_HOLDER#b". If there are several matches, the last
        // body is kept.
        body = (rc > 1 && ov[2] != PCRE2_UNSET) ? mContent.substr(ov[2], ov[3] - ov[2]) : std::string();
        if (ov[1] > ov[0]) {
            start = ov[1];
        } else {
            // An empty match: look again one character further on.
            if (ov[1] >= mContent.size()) break;
            start = ov[1] + CharLength(mContent, ov[1]);
        }
    }
    // No member has been assigned yet, so mIsLooping keeps its value and later setValue calls edit
    // the same text as before.
    if (!matched) {
        std::cout << "找不到匹配的循环模板标签 : " << looptag << std::endl;
        return;
    }
    replaced.append(mContent, copied, std::string::npos);
    mIsLooping = true;
    mContent = std::move(replaced);
    mLoopTemplateContent = body;
    mSingleLoopContent = std::move(body);
}

void TTemplate::nextLoop() {
    mLoopAllContent += mSingleLoopContent;
    mSingleLoopContent = mLoopTemplateContent;
}

void TTemplate::endLoop() {
    mIsLooping = false;
    // Without a single nextLoop the joined passes are empty, and the block disappears from the
    // content.
    ReplaceAll(mContent, LOOP_HOLDER, mLoopAllContent);
    mLoopTemplateContent.clear();
    mSingleLoopContent.clear();
    mLoopAllContent.clear();
}
