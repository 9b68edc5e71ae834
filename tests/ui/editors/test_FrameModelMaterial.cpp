// The model panel (frame rate only) and the material panel (three 8-bit text fields).

#include "panel_testing.h"

#include "ui/editors/frame_Material.h"
#include "ui/editors/frame_Model.h"

#include <QPushButton>

namespace {

// The four boxes are read together by Texts, so a test that changes the rate also sees whether the
// other three boxes moved.
class FrameModelTest : public TPanelTest
{
protected:
    void SetUp() override
    {
        TPanelTest::SetUp();
        Show(Panel);
    }

    QStringList Texts() const
    {
        return {Panel.Edit_ID->text(), Panel.Edit_Version->text(), Panel.Edit_FPS->text(),
                Panel.Edit_TotalFrames->text()};
    }

    TMS3D_Model Model;
    TFrameModel Panel;
};

TEST_F(FrameModelTest, ShowsIdVersionRateAndFrames)
{
    struct TCase
    {
        const char *Name;
        std::function<void(TMS3D_Model &)> Prepare;
        QStringList Texts;
    };
    // The blank case pins the defaults that later tests rely on, above all the rate of 24. The
    // other case shows that the panel displays header values as they are stored, including a short
    // id and a negative version.
    const TCase Cases[] = {
        {"blank model", [](TMS3D_Model &) {}, {"MS3D000000", "4", "24.0000", "0"}},
        {"refused file",
         [](TMS3D_Model &Model) {
             FillField(Model.Header.Id, "ABC");
             Model.Header.Version = -3;
             Model.AnimationFPS = 29.97f;
             Model.TotalFrames = 120;
         },
         {"ABC", "-3", "29.9700", "120"}},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Hides the fixture's model, so that each case starts from the default values.
        TMS3D_Model Model;
        Case.Prepare(Model);
        Panel.ShowEntity(&Model, Notify());
        EXPECT_EQ(Panel.Entity, &Model);
        // The callback passed to ShowEntity is kept in the panel, ready for a later Update.
        EXPECT_TRUE(Panel.OnModified);
        EXPECT_EQ(Texts(), Case.Texts);
    }
}

TEST_F(FrameModelTest, UpdateStoresTheFrameRateOnly)
{
    struct TCase
    {
        QString Typed;
        float Stored;      // when Error is empty
        const char *Error; // what the error display shows, or empty
    };
    // Blanks around a number are accepted, so " 2.5 " gives 2.5, but an error message quotes the
    // text with its blanks, as in "' x '". An empty box is an error, not zero. The 0 in the
    // failing rows is only a filler and is never compared.
    const TCase Cases[] = {
        {"25", 25.0f, ""},
        {"24", 24.0f, ""}, // stored, but the same bytes: not a change
        {"29.97", 29.97f, ""},
        {" 2.5 ", 2.5f, ""},
        {"-5", -5.0f, ""},
        {"abc", 0, "'abc' is not a valid floating point value"},
        {" x ", 0, "' x ' is not a valid floating point value"},
        {"", 0, "'' is not a valid floating point value"},
        {"1e39", 0, "Floating point overflow"},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Typed.toStdString());
        TMS3D_Model Model;
        Panel.ShowEntity(&Model, Notify());
        Errors.clear();
        Notified.clear();

        TypeInto(Panel.Edit_FPS, Case.Typed);
        Click(Panel.Button_Update);

        // A non-empty message means a refused value, and the model must then still have its
        // default rate of 24.
        EXPECT_EQ(Model.AnimationFPS, *Case.Error ? 24.0f : Case.Stored);
        // A notification needs both a successful parse and a different value, so typing 24 over
        // the default 24 expects neither an error nor a notification.
        ExpectOutcome(Case.Error, !*Case.Error && Case.Stored != 24.0f, &Panel);
        // Update never refills; the other values are not written.
        EXPECT_EQ(Texts(), (QStringList{"MS3D000000", "4", Case.Typed, "0"}));
        EXPECT_EQ(Model.GetId(), "MS3D000000");
        EXPECT_EQ(Model.GetVersion(), 4);
        EXPECT_EQ(Model.TotalFrames, 0);
    }
}

// The typed "29.97" stays in the box after Update; only showing the model again formats the stored
// value with four decimals.
TEST_F(FrameModelTest, ShowingAgainGivesTheStoredRate)
{
    Panel.ShowEntity(&Model, Notify());
    TypeInto(Panel.Edit_FPS, "29.97");
    Click(Panel.Button_Update);
    Panel.ShowEntity(&Model, Notify());
    EXPECT_EQ(Panel.Edit_FPS->text(), "29.9700");
}

// A click ends with the message in Errors, but a direct call lets the exception through to the
// caller. Text that is no number and a number too large for a float raise different types.
TEST_F(FrameModelTest, CallingTheHandlerDirectlyRaises)
{
    Panel.ShowEntity(&Model, Notify());
    TypeInto(Panel.Edit_FPS, "abc");
    EXPECT_THROW(Panel.Button_UpdateClick(Panel.Button_Update), EConvertError);
    TypeInto(Panel.Edit_FPS, "1e39");
    EXPECT_THROW(Panel.Button_UpdateClick(Panel.Button_Update), EOverflow);
    EXPECT_TRUE(Notified.empty());
}

TEST_F(FrameModelTest, ACommaSeparatorShowsAndParsesWithAComma)
{
    // Must exist before ShowEntity, because the separator is used for filling the box as well as
    // for reading it.
    const TCommaSeparator Comma;
    Panel.ShowEntity(&Model, Notify());
    EXPECT_EQ(Panel.Edit_FPS->text(), "24,0000");

    // A point is refused outright under a comma separator, and the rate stays at 24; it is not
    // skipped, which would have turned 1.5 into 15.
    TypeInto(Panel.Edit_FPS, "1.5");
    Click(Panel.Button_Update);
    EXPECT_EQ(Errors, QStringList{"'1.5' is not a valid floating point value"});
    EXPECT_EQ(Model.AnimationFPS, 24.0f);

    TypeInto(Panel.Edit_FPS, "1,5");
    Click(Panel.Button_Update);
    EXPECT_EQ(Model.AnimationFPS, 1.5f);
    // Notified is not cleared between the two clicks, so a count of one also proves that the
    // refused text notified nobody.
    EXPECT_EQ(Notified.size(), 1u);
}

class FrameMaterialTest : public TPanelTest
{
protected:
    void SetUp() override
    {
        TPanelTest::SetUp();
        Show(Panel);
    }

    TMS3D_Model Model;
    // Material is given the model's address and the panel keeps the material's, so the declaration
    // order makes each outlive the one that points to it.
    TMS3D_Material Material{&Model};
    TFrameMaterial Panel;
};

TEST_F(FrameMaterialTest, ShowsTheTextsUpToTheFirstNul)
{
    // The length of 8 is given because a plain string would end at the NUL and "Old" would never
    // get into the field.
    FillField(Material.Name, QByteArrayView("Wood\0Old", 8));
    FillField(Material.Texture, "textures\\wood.bmp");
    // Stale text from earlier use must be replaced even when the field is empty; otherwise the
    // next Update could store it.
    Panel.Edit_AlphaMap->setText("left over");
    Panel.ShowEntity(&Material, Notify());
    EXPECT_EQ(Panel.Entity, &Material);
    EXPECT_EQ(Panel.Edit_Name->text(), "Wood");
    EXPECT_EQ(Panel.Edit_Texture->text(), "textures\\wood.bmp");
    EXPECT_EQ(Panel.Edit_AlphaMap->text(), "");
}

// The name field is 32 bytes wide and the other two 128. Each new text is followed by NULs up to
// the full width, so clearing the texture box leaves 128 zero bytes and nothing of "wood.bmp".
// Three changed fields still give a single notification.
TEST_F(FrameMaterialTest, UpdateStoresTheThreeTextsThenNotifies)
{
    FillField(Material.Name, "Wood");
    FillField(Material.Texture, "wood.bmp");
    FillField(Material.AlphaMap, "wood_a.bmp");
    Panel.ShowEntity(&Material, Notify());

    TypeInto(Panel.Edit_Name, "Stone");
    TypeInto(Panel.Edit_Texture, "");
    TypeInto(Panel.Edit_AlphaMap, "C:\\maps\\stone.tga");
    Click(Panel.Button_Update);

    EXPECT_EQ(FieldBytes(Material.Name), QByteArray("Stone").leftJustified(32, '\0'));
    EXPECT_EQ(FieldBytes(Material.Texture), QByteArray(128, '\0'));
    EXPECT_EQ(FieldBytes(Material.AlphaMap), QByteArray("C:\\maps\\stone.tga").leftJustified(128, '\0'));
    EXPECT_EQ(Notified, std::vector<QObject *>{&Panel});
    EXPECT_TRUE(Errors.isEmpty());
}

// The boxes take at most the field's width; a full box fills the field with no NUL.
TEST_F(FrameMaterialTest, BoxesTakeAtMostTheFieldWidth)
{
    Panel.ShowEntity(&Material, Notify());
    // Each pair is the length typed and the length kept: 31 leaves room for one NUL, 32 fills the
    // field exactly, and 40 is cut to 32 by the box itself, before Update.
    for (const auto &[Typed, Kept] : {std::pair{31, 31}, {32, 32}, {40, 32}}) {
        TypeInto(Panel.Edit_Name, QString(Typed, u'n'));
        EXPECT_EQ(Panel.Edit_Name->text(), QString(Kept, u'n'));
        Click(Panel.Button_Update);
        EXPECT_EQ(FieldBytes(Material.Name), QByteArray(Kept, 'n').leftJustified(32, '\0'));
    }
    for (const auto &[Typed, Kept] : {std::pair{100, 100}, {128, 128}, {130, 128}}) {
        TypeInto(Panel.Edit_Texture, QString(Typed, u't'));
        TypeInto(Panel.Edit_AlphaMap, QString(Typed, u'a'));
        Click(Panel.Button_Update);
        EXPECT_EQ(FieldBytes(Material.Texture), QByteArray(Kept, 't').leftJustified(128, '\0'));
        EXPECT_EQ(FieldBytes(Material.AlphaMap), QByteArray(Kept, 'a').leftJustified(128, '\0'));
    }
    // A full field has no NUL and is shown whole.
    Panel.ShowEntity(&Material, Notify());
    // Reading such a field has to stop at its width, since there is no NUL to stop at.
    EXPECT_EQ(Panel.Edit_Name->text(), QString(32, u'n'));
    EXPECT_EQ(Panel.Edit_Texture->text(), QString(128, u't'));
}

// Only characters with a byte of their own get in, so the box shows what is stored.
TEST_F(FrameMaterialTest, NameBoxesRefuseCharactersWithoutAByte)
{
    Panel.ShowEntity(&Material, Notify());
    // The Greek and the Chinese letter are dropped one by one while the rest of the text stays.
    // The euro sign and the accented e pass because they have the single bytes 0x80 and 0xE9, as
    // in Windows-1252.
    TypeInto(Panel.Edit_Name, QString::fromUtf8("\u03A9a\u20ACb\u4E2D\u00E9"));
    EXPECT_EQ(Panel.Edit_Name->text(), QString::fromUtf8("a\u20ACb\u00E9"));
    Click(Panel.Button_Update);
    // The literal is split after \x80 because b is a hex digit and would otherwise be read as part
    // of the escape.
    EXPECT_EQ(FieldBytes(Material.Name), QByteArray("a\x80" "b\xE9").leftJustified(32, '\0'));
}

// Showing and updating without typing keeps every byte up to the first NUL and clears
// what followed it.
TEST_F(FrameMaterialTest, UpdateWithoutTypingKeepsEveryByte)
{
    QByteArray Low, High;
    // Together the two loops cover each byte value except 0, which would end the text. Low has 127
    // bytes and leaves one NUL in its field; High has 128 and fills its field completely, so every
    // byte must survive the way to the box and back.
    for (int Byte = 1; Byte < 128; ++Byte)
        Low += char(Byte);
    for (int Byte = 128; Byte < 256; ++Byte)
        High += char(Byte);
    const QByteArray Name = QByteArray("Wood\0garbage", 12).leftJustified(32, '\0');
    FillField(Material.Name, Name);
    FillField(Material.Texture, Low);
    FillField(Material.AlphaMap, High);
    Panel.ShowEntity(&Material, Notify());

    Click(Panel.Button_Update);

    // Not even the bytes after the name's NUL go.
    EXPECT_EQ(FieldBytes(Material.Name), Name);
    EXPECT_EQ(FieldBytes(Material.Texture), Low.leftJustified(128, '\0'));
    EXPECT_EQ(FieldBytes(Material.AlphaMap), High);
    EXPECT_TRUE(Notified.empty());

    // A box typed back to what it showed is not a change either.
    TypeInto(Panel.Edit_Name, "Wood");
    Click(Panel.Button_Update);
    EXPECT_EQ(FieldBytes(Material.Name), Name);
    EXPECT_TRUE(Notified.empty());
}

} // namespace
