// TTemplate: a text template with value tags and one repeated block (a loop).
//
// Use: construct with the content; setValue for the values outside the loop; beginLoop(tag); for
// each item setValue for its values, then nextLoop; endLoop; getContent. Each pass, the last one
// included, is committed by nextLoop: a pass still being filled at endLoop is dropped.
#pragma once

#include <string>

class TTemplate {
public:
    // The mark left in the content where the loop stood.
    static constexpr const char* LOOP_HOLDER = "#LOOP_HOLDER#";
    // The loop pattern; {0} stands for the loop tag, used as regular-expression text.
    static constexpr const char* TagPattern = "{0}(\\s*(\\S|\\s)*)\\s*{0}";

    TTemplate() = default;
    explicit TTemplate(std::string content) : mContent(std::move(content)) {}

    // New content; the loop strings are emptied and looping stops.
    void resetContent(std::string newcontent);
    // Replaces every occurrence of tag by value: in the loop pass while looping, else in the
    // content. An empty tag fails with core::ArgumentException.
    void setValue(const std::string& tag, const std::string& value);
    // Cuts the loop, from the first match of the tag to the last, out of the content and leaves
    // LOOP_HOLDER there. When the pattern matches nowhere, writes "找不到匹配的循环模板标签 : " and the
    // tag to the standard output and changes nothing. A tag that is not a valid expression fails
    // with core::ArgumentException.
    void beginLoop(const std::string& looptag);
    // Commits the pass being filled and starts the next from the loop body.
    void nextLoop();
    // Stops looping and puts the committed passes where the loop stood.
    void endLoop();
    const std::string& getContent() const { return mContent; }

    std::string mContent;               // the text being built
    std::string mLoopTemplateContent;   // the loop body as cut from the content
    std::string mSingleLoopContent;     // the pass being filled
    std::string mLoopAllContent;        // the passes committed so far, joined
    bool mIsLooping = false;            // between beginLoop and endLoop
};
