// The registry as the dialogs and the command line read it, and the formats' warnings as
// they are registered.

#include "formats/unit_FormatRegistry.h"
#include "model/unit_MS3D.h"
#include "tests/export/export_models.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

const TModelFormat &FormatOf(const TFormatWriter &Writer)
{
    for (const TModelFormat *Format : ModelFormats())
        for (const TFormatWriter &Own : Format->Writers)
            if (&Own == &Writer)
                return *Format;
    throw std::logic_error("a writer of no format");
}

} // namespace

TEST(FormatRegistry, EachSuffixNamesOneFormatAndEachFilterItsSuffixes)
{
    std::set<QString> Suffixes;
    int Native = 0;
    for (const TModelFormat *Format : ModelFormats()) {
        SCOPED_TRACE(Format->Name.toStdString());
        Native += Format->Native;
        EXPECT_TRUE(Format->CanRead() || Format->CanWrite());
        for (const QString &Suffix : Format->Suffixes) {
            EXPECT_TRUE(Suffixes.insert(Suffix).second) << Suffix.toStdString();
            EXPECT_TRUE(Format->Filter.contains(QStringLiteral("*.") + Suffix));
        }
        for (const TFormatWriter &Writer : Format->Writers) {
            EXPECT_TRUE(Format->Suffixes.contains(Writer.Suffix));
            EXPECT_TRUE(Writer.Filter.contains(QStringLiteral("*.") + Writer.Suffix));
            EXPECT_TRUE(Writer.Choice.contains(QLatin1Char('.') + Writer.Suffix));
        }
    }
    EXPECT_EQ(Native, 1);
    EXPECT_TRUE(NativeFormat().CanRead() && NativeFormat().CanWrite());
}

TEST(FormatRegistry, FindsAFormatByItsSuffixInAnyCase)
{
    for (const TFormatWriter *Writer : ExportWriters()) {
        EXPECT_EQ(ExportWriterOfSuffix(Writer->Suffix.toUpper()), Writer);
        EXPECT_EQ(ExportWriterOfName(QStringLiteral("a/b.c.") + Writer->Suffix), Writer);
        EXPECT_EQ(ExportWriterOfName(QStringLiteral("a/.") + Writer->Suffix), nullptr);
        EXPECT_NE(&FormatOf(*Writer), &NativeFormat());
    }
    EXPECT_EQ(ExportWriterOfName(QStringLiteral("m.") + NativeFormat().Suffixes.front()), nullptr);
    EXPECT_EQ(ImportFormatOfName(QStringLiteral("m.") + NativeFormat().Suffixes.front()), nullptr);
    for (const TModelFormat *Format : ModelFormats())
        for (const QString &Suffix : Format->Suffixes)
            EXPECT_EQ(ImportFormatOfName(QStringLiteral("M.") + Suffix.toUpper()),
                      Format->Native || !Format->CanRead() ? nullptr : Format);
    EXPECT_EQ(ListedWithOr({QStringLiteral("a")}), QStringLiteral("a"));
    EXPECT_EQ(ListedWithOr({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}), QStringLiteral("a, b or c"));
}

TEST(FormatRegistry, EveryWarningOfAWriteOrAReadIsRegistered)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    TMS3D_Model Broken;
    BuildBrokenModel(Broken);
    std::size_t Warned = 0;
    for (const TFormatWriter *Writer : ExportWriters()) {
        const TModelFormat &Format = FormatOf(*Writer);
        const QString Out = Dir.filePath(QStringLiteral("broken.") + Writer->Suffix);
        const TExportResult Result = Writer->Write(Broken, Out, {});
        Warned += Result.Warnings.size();
        for (const TExportWarning &Warning : Result.Warnings)
            EXPECT_NE(FindFileWarningCode(Format.WriteWarnings, Warning.Code.toStdString()), nullptr)
                << Warning.Code.toStdString();
        ASSERT_EQ(WriteExport(Result, Out), QString());
        if (!Format.CanRead())
            continue;
        TMS3D_Model Read;
        const TFormatReadResult Back = Format.Read(Out, Read, {});
        EXPECT_EQ(Back.Error, QString());
        for (const TFormatWarning &Warning : Back.Warnings)
            EXPECT_NE(FindFileWarningCode(Format.ReadWarnings, Warning.Code.toStdString()), nullptr)
                << Warning.Code.toStdString();
    }
    EXPECT_GT(Warned, 0u);
}

TEST(FormatRegistry, TheOwnFormatWritesWhatASaveWrites)
{
    TMS3D_Model Model;
    BuildAnimatedStrip(Model);
    QByteArray Saved;
    QBuffer Out(&Saved);
    Out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Model.SaveToStream(Out));
    const TExportResult Result = NativeFormat().Writers.front().Write(Model, QStringLiteral("m.ms3d"), {});
    EXPECT_EQ(Result.Error, QString());
    ASSERT_EQ(Result.Files.size(), 1u);
    EXPECT_EQ(Result.Files.front().Bytes, Saved);
}
