#include "ui/view3d/frame_View3D.h"

#include "model/unit_MS3D.h"
#include "ui/unit_PlainText.h"
#include "ui/view3d/unit_TextureLoader.h"
#include "ui/view3d/widget_View3D.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSlider>
#include <QStackedLayout>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A frame count beyond this is a damaged file, not an animation; the slider stops there.
constexpr int MaxSliderFrames = 1000000;

} // namespace

TView3DPane::TView3DPane(bool UseOpenGL, QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("View3D"));
    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(4, 4, 4, 4);
    Layout->addWidget(MakeToolRow());

    ViewStack = new QStackedLayout;
    Label_NoOpenGL = new QLabel(
        QStringLiteral("The 3D view needs OpenGL 3.3, which is not available here. Everything else works."), this);
    Label_NoOpenGL->setObjectName(QStringLiteral("Label_NoOpenGL"));
    Label_NoOpenGL->setAlignment(Qt::AlignCenter);
    Label_NoOpenGL->setWordWrap(true);
    ViewStack->addWidget(Label_NoOpenGL);
    if (UseOpenGL && OpenGLAvailable()) {
        View = new TView3DWidget(Scene, this);
        View->setObjectName(QStringLiteral("View3D_GL"));
        ViewStack->addWidget(View);
        ViewStack->setCurrentWidget(View);
        connect(View, &TView3DWidget::Clicked, this, [this](const QPointF &Pixel) {
            if (const std::optional<TEntityAddress> Entity = Scene.PickAt(Pixel))
                emit EntityClicked(*Entity);
        });
        connect(View, &TView3DWidget::Failed, this, &TView3DPane::ShowNoOpenGL, Qt::QueuedConnection);
    }
    Layout->addLayout(ViewStack, 1);
    Layout->addWidget(MakeAnimationRow());

    Label_Message = new QLabel(this);
    Label_Message->setObjectName(QStringLiteral("Label_Message"));
    Label_Message->setTextFormat(Qt::PlainText);
    Label_Message->hide();
    Layout->addWidget(Label_Message);

    Timer_Play = new QTimer(this);
    Timer_Play->setTimerType(Qt::PreciseTimer);
    connect(Timer_Play, &QTimer::timeout, this, &TView3DPane::PlayTick);
    TextureLoader = new TTextureLoader(this);
    connect(TextureLoader, &TTextureLoader::Arrived, this, &TView3DPane::TextureArrived);
    UpdateFrameControls();
}

QWidget *TView3DPane::MakeToolRow()
{
    auto *Row = new QWidget(this);
    auto *Layout = new QHBoxLayout(Row);
    Layout->setContentsMargins(0, 0, 0, 0);
    const auto Toggle = [&](QCheckBox *&Box, const QString &Text, bool On, bool TViewScene::*Flag) {
        Box = new QCheckBox(Text, Row);
        Box->setChecked(On);
        Layout->addWidget(Box);
        connect(Box, &QCheckBox::toggled, this, [this, Flag](bool Checked) {
            Scene.*Flag = Checked;
            Redraw();
        });
    };
    Toggle(CheckBox_Mesh, QStringLiteral("&Mesh"), Scene.ShowMesh, &TViewScene::ShowMesh);
    Toggle(CheckBox_Wireframe, QStringLiteral("&Wireframe"), Scene.ShowWireframe, &TViewScene::ShowWireframe);
    Toggle(CheckBox_Skeleton, QStringLiteral("S&keleton"), Scene.ShowSkeleton, &TViewScene::ShowSkeleton);
    Layout->addStretch(1);
    Button_FrameAll = new QToolButton(Row);
    Button_FrameAll->setText(QStringLiteral("Frame all"));
    Button_FrameAll->setToolTip(QStringLiteral("Show the whole model (F or Home in the view)"));
    connect(Button_FrameAll, &QToolButton::clicked, this, [this] {
        Scene.FrameAll();
        Redraw();
    });
    Layout->addWidget(Button_FrameAll);
    return Row;
}

QWidget *TView3DPane::MakeAnimationRow()
{
    auto *Row = new QWidget(this);
    auto *Layout = new QHBoxLayout(Row);
    Layout->setContentsMargins(0, 0, 0, 0);
    Button_Play = new QToolButton(Row);
    Button_Play->setCheckable(true);
    Button_Play->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    Button_Play->setToolTip(QStringLiteral("Play or pause the animation"));
    connect(Button_Play, &QToolButton::toggled, this, &TView3DPane::SetPlaying);
    Slider_Frame = new QSlider(Qt::Horizontal, Row);
    Slider_Frame->setToolTip(QStringLiteral("The animation frame shown; at the left end, the rest pose"));
    connect(Slider_Frame, &QSlider::valueChanged, this, [this](int Value) {
        SetPlaying(false);
        SetFrame(float(Value));
    });
    Label_Frame = new QLabel(Row);
    Label_Frame->setMinimumWidth(Label_Frame->fontMetrics().horizontalAdvance(QStringLiteral("Frame 0000 / 0000")));
    Layout->addWidget(Button_Play);
    Layout->addWidget(Slider_Frame, 1);
    Layout->addWidget(Label_Frame);
    return Row;
}

bool TView3DPane::OpenGLAvailable()
{
    // The answer holds for the whole process; probing makes a context of its own.
    static const bool Available = ProbeOpenGL();
    return Available;
}

bool TView3DPane::ProbeOpenGL()
{
    // The offscreen and minimal platforms have no windows to draw in.
    const QString Platform = QGuiApplication::platformName();
    if (Platform == QLatin1String("offscreen") || Platform == QLatin1String("minimal"))
        return false;
    QOpenGLContext Context;
    Context.setFormat(TView3DWidget::RequestedFormat());
    if (!Context.create())
        return false;
    QOffscreenSurface Surface;
    Surface.setFormat(Context.format());
    Surface.create();
    if (!Surface.isValid() || !Context.makeCurrent(&Surface))
        return false;
    const bool Enough = Context.format().version() >= qMakePair(3, 3);
    Context.doneCurrent();
    return Enough;
}

void TView3DPane::ShowNoOpenGL()
{
    if (View) {
        ViewStack->setCurrentWidget(Label_NoOpenGL);
        View->hide();
    }
}

void TView3DPane::Redraw()
{
    if (View)
        View->update();
}

void TView3DPane::ShowModel(const TMS3D_Model *Model, const QString &FileName)
{
    SetPlaying(false);
    MissingTextures.clear();
    OverBudgetTextures.clear();
    Label_Message->hide();
    Scene.Load(Model, FileName);
    RequestTextures();
    UpdateFrameControls();
    Redraw();
}

void TView3DPane::ModelEdited()
{
    if (!Scene.Model)
        return;
    Scene.Edited();
    if (Scene.Frame > float(LastFrame()))
        Scene.SetFrame(float(LastFrame()));
    UpdateFrameControls();
    RequestTextures();
    Redraw();
}

void TView3DPane::ShowEntity(const std::optional<TEntityAddress> &Entity, float Frame)
{
    Scene.Select(Entity);
    if (Frame >= 0 && Scene.Model) {
        SetPlaying(false);
        SetFrame(std::clamp(Frame, 0.0f, float(LastFrame())));
    }
    Redraw();
}

int TView3DPane::LastFrame() const
{
    return Scene.Model ? std::clamp(Scene.Model->TotalFrames, 0, MaxSliderFrames) : 0;
}

void TView3DPane::SetFrame(float Frame)
{
    Scene.SetFrame(Frame);
    UpdateFrameControls();
    Redraw();
}

void TView3DPane::UpdateFrameControls()
{
    const int Last = LastFrame();
    const QSignalBlocker Block(Slider_Frame);
    Slider_Frame->setRange(0, Last);
    Slider_Frame->setValue(int(std::floor(Scene.Frame)));
    Slider_Frame->setEnabled(Last > 0);
    Button_Play->setEnabled(Last > 0);
    const QString Current = Scene.Frame > 0 ? QString::number(int(std::floor(Scene.Frame))) : QStringLiteral("Rest");
    Label_Frame->setText(QStringLiteral("Frame %1 / %2").arg(Current).arg(Last));
}

bool TView3DPane::Playing() const
{
    return Timer_Play->isActive();
}

void TView3DPane::SetPlaying(bool Play)
{
    Play = Play && LastFrame() > 0;
    if (Play != Button_Play->isChecked()) {
        const QSignalBlocker Block(Button_Play);
        Button_Play->setChecked(Play);
    }
    Button_Play->setIcon(style()->standardIcon(Play ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    if (Play == Playing())
        return;
    if (!Play) {
        Timer_Play->stop();
        return;
    }
    PlayStartFrame = Scene.Frame >= 1 ? Scene.Frame : 1.0f;
    PlayClock.start();
    const float Fps = SceneFrameRate(*Scene.Model);
    Timer_Play->start(std::clamp(int(std::lround(1000.0f / Fps)), 1, 1000));
    Scene.SetFrame(PlayStartFrame);
    UpdateFrameControls();
    Redraw();
}

void TView3DPane::PlayTick()
{
    const int Last = LastFrame();
    if (!Scene.Model || Last < 1) {
        SetPlaying(false);
        return;
    }
    // Real time decides the frame, so a slow draw skips frames instead of slowing down.
    const double Elapsed = double(PlayClock.nsecsElapsed()) / 1e9;
    double Frame = double(PlayStartFrame) + Elapsed * double(SceneFrameRate(*Scene.Model));
    if (Frame > double(Last))
        Frame = Last > 1 ? 1.0 + std::fmod(Frame - 1.0, double(Last - 1)) : 1.0;
    Scene.SetFrame(float(Frame));
    UpdateFrameControls();
    Redraw();
}

void TView3DPane::RequestTextures()
{
    std::vector<TTextureRequest> Requests;
    bool NewModel = false;
    if (Scene.TakeTextureRequests(Requests, NewModel))
        TextureLoader->Load(Scene.ModelFolder, std::move(Requests), NewModel);
}

void TView3DPane::TextureArrived(const TTextureArrival &Arrival)
{
    if (Scene.AcceptTexture(Arrival))
        Redraw();
    ReportMissingTextures();
}

void TView3DPane::ReportMissingTextures()
{
    const QStringList Found = Scene.TakeMissingTextures();
    const QStringList Over = Scene.TakeOverBudgetTextures();
    if (Found.isEmpty() && Over.isEmpty())
        return;
    MissingTextures += Found;
    OverBudgetTextures += Over;
    QStringList Lines;
    if (!MissingTextures.isEmpty())
        Lines.append(QStringLiteral("Texture not found or unreadable: ") + MissingTextures.join(QStringLiteral(", ")));
    if (!OverBudgetTextures.isEmpty()) {
        const qint64 Budget = TextureLoader->PixelBudget();
        const QString Pixels = Budget % (1024 * 1024) == 0 ? QStringLiteral("%1 M").arg(Budget / (1024 * 1024))
                                                            : QString::number(Budget);
        Lines.append(QStringLiteral("Shown smaller or untextured to keep the textures within %1 pixels: %2")
                         .arg(Pixels, OverBudgetTextures.join(QStringLiteral(", "))));
    }
    Label_Message->setText(Lines.join(QLatin1Char('\n')));
    Label_Message->setToolTip(PlainToolTip((MissingTextures + OverBudgetTextures).join(QLatin1Char('\n'))));
    Label_Message->show();
}
