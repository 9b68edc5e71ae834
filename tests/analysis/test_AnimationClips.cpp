// Clips as authors keep them in the model comment, and as they are typed on the command
// line.

#include "analysis/unit_AnimationClips.h"

#include <gtest/gtest.h>

TEST(AnimationClips, LinesOfTheCommentThatNameARange)
{
    const QByteArray Comment = "Animations:\r\nWalk 2-14\r\nIdle  292 - 325\n"
                               "Big jump 40-30\rscale=0.5\n\n  Run 16-26  \nHuge 1-9999999999\nTime 1:30";
    const std::vector<TAnimationClip> Expected = {
        {"Walk", 2, 14}, {"Idle", 292, 325}, {"Big jump", 40, 30}, {"Run", 16, 26}};
    EXPECT_EQ(ClipsFromComment(Comment), Expected);
    EXPECT_TRUE(ClipsFromComment("just a note").empty());
    EXPECT_EQ(ClipsFromComment("D\xe9part 1-5").front().Name, QString::fromUtf8("D\xc3\xa9part"));
}

TEST(AnimationClips, ATypedList)
{
    QString Error;
    const std::vector<TAnimationClip> Expected = {{"Walk", 2, 14}, {"Run fast", 16, 26}};
    EXPECT_EQ(ParseClipList(QStringLiteral("Walk=2-14, Run fast = 16-26"), &Error), Expected);
    EXPECT_TRUE(Error.isEmpty());

    const struct
    {
        const char *Text;
        const char *Error;
    } Wrong[] = {
        {"Walk=2-14,Run", "clip 2: \"Run\" is not NAME=FIRST-LAST"},
        {"=1-4", "clip 1: \"=1-4\" has no name"},
        {"", "clip 1: \"\" is not NAME=FIRST-LAST"},
        {"Walk=2", "clip 1: \"Walk=2\" is not NAME=FIRST-LAST"},
    };
    for (const auto &Case : Wrong) {
        Error.clear();
        EXPECT_TRUE(ParseClipList(QString::fromUtf8(Case.Text), &Error).empty()) << Case.Text;
        EXPECT_EQ(Error, QString::fromUtf8(Case.Error)) << Case.Text;
    }
}
