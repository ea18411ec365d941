/*
 * Edits the label and stored WAV audio of every linked PSTN voice message at once. Audio comes in
 * two ways. A recording from the default input collects bytes in a QBuffer that a 50 ms timer
 * polls for the level meter and the duration limit. An import reads a plain PCM WAV directly and
 * hands any other file to the platform decoder in a nested event loop. Both paths end in
 * StoreVoice, which converts the sound to the panel's voice format, cut to the shortest maximum
 * duration among the linked messages, and writes the same bytes into each of them. Playback turns
 * the first message's WAV into 16-bit samples for a QAudioSink and frees it once the sink goes
 * idle. Recording, importing and playing each first hide the meter controls and stop any playback.
 */
#include "pages/panel/voice_message_entry.h"

#include "pages/panel/pstn_page.h"
#include "family/files/voice_audio.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"
#include "ui/media_backend.h"
#include "ui/installation_services.h"

#include "family/zr_panel.h"
#include "family/zr_pstn_communicator.h"

#include "platform/language_mngr.h"
#include "platform/user_prompt.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMediaDevices>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace zrc {

using halvec::EnglishText;

namespace {

// The label box accepts at most 20 characters.
constexpr int kLabelLength = 20;
// The meter's full scale: a peak of 1.0 fills it at 150, and a peak of 0.5 shows 75.
constexpr int kMeterRange = 150;
constexpr int kRecordTick_ms = 50;
// Once buffers are flowing, a gap of 10 s without a new one ends decoding.
constexpr int kDecoderSilence_ms = 10000;
// The platform's decoder delivers the first samples of a file it can read within
// milliseconds, and says nothing at all about one it cannot read: it is given up sooner.
constexpr int kDecoderStart_ms = 3000;

// image20 indexes the shared 20x20 image list.
QToolButton *AudioButton(QWidget *parent, const char *name, int image20)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIconSize(QSize(20, 20));
    button->setIcon(TguiShared::Instance().img20x20.Icon(image20));
    button->setAutoRaise(true);
    return button;
}

QString Hint(const char *title, const char *text)
{
    return BalloonHintText(CaricaStringa(title), CaricaStringa(text), img16::kHintInfo);
}

// "#0:00 s": seconds, a colon and hundredths.
QString RecTimeText(qint64 hundredths)
{
    // For example, 1234 hundredths show as "12:34 s", and 305 as "3:05 s".
    return QStringLiteral("%1:%2 s").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

// The samples of a decoded or recorded buffer into floating point; false for a sample format
// this program does not read.
bool AppendSamples(const char *data, qsizetype bytes, QAudioFormat::SampleFormat format, std::vector<float> &out)
{
    // Each format is scaled into -1..1, and interleaved channels stay interleaved. UInt8 is offset
    // by 128, so 0 becomes -1.0. Int16 is divided by 32768 and Int32 by 2^31. Bytes left over
    // after the last whole sample are ignored.
    switch (format) {
    case QAudioFormat::UInt8:
        for (qsizetype i = 0; i < bytes; ++i)
            out.push_back((static_cast<uint8_t>(data[i]) - 128) / 128.0F);
        return true;
    case QAudioFormat::Int16: {
        const auto *p = reinterpret_cast<const int16_t *>(data);
        for (qsizetype i = 0; i < bytes / 2; ++i)
            out.push_back(p[i] / 32768.0F);
        return true;
    }
    case QAudioFormat::Int32: {
        const auto *p = reinterpret_cast<const int32_t *>(data);
        for (qsizetype i = 0; i < bytes / 4; ++i)
            out.push_back(static_cast<float>(p[i] / 2147483648.0));
        return true;
    }
    case QAudioFormat::Float: {
        const auto *p = reinterpret_cast<const float *>(data);
        for (qsizetype i = 0; i < bytes / 4; ++i)
            out.push_back(std::isfinite(p[i]) ? std::clamp(p[i], -1.0F, 1.0F) : 0.0F);
        return true;
    }
    // An unread format leaves out untouched.
    default: return false;
    }
}

// A file that is not a plain PCM WAV goes through the audio decoder of the platform; empty
// (with the reason) when it cannot decode it. Decoding stops once maxFrames are there.
SPcmSound DecodeWithPlatform(const QString &fileName, qint64 maxSeconds, QString &error)
{
    if (!MediaBackendAvailable(&error))
        return {};
    SPcmSound sound;
    QAudioDecoder decoder;
    QEventLoop loop;
    // Set by every failure path; a run that ends through finished leaves it false.
    bool failed = false;
    // A decoder that goes silent is given up after a while.
    QTimer silence;
    silence.setSingleShot(true);
    // The first wait is 3 s; each buffer then restarts the timer at 10 s.
    silence.setInterval(kDecoderStart_ms);
    QObject::connect(&silence, &QTimer::timeout, &loop, [&] {
        failed = true;
        error = sound.IsEmpty() ? QStringLiteral("the audio decoder cannot read the file")
                                : QStringLiteral("the audio decoder stopped answering");
        decoder.stop();
        loop.quit();
    });
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, &loop, [&] {
        silence.start(kDecoderSilence_ms);
        const QAudioBuffer buffer = decoder.read();
        if (!buffer.isValid())
            return;
        const QAudioFormat format = buffer.format();
        // The first valid buffer fixes rate and channels. A later buffer with another rate or
        // channel count fails the whole decode, because all samples share one interleaved vector
        // under one format.
        if (sound.sampleRate == 0) {
            sound.sampleRate = format.sampleRate();
            sound.channels = format.channelCount();
        }
        if (format.sampleRate() != sound.sampleRate || format.channelCount() != sound.channels ||
            !AppendSamples(buffer.constData<char>(), buffer.byteCount(), format.sampleFormat(), sound.samples)) {
            failed = true;
            decoder.stop();
            loop.quit();
            return;
        }
        // Decoding ends once maxSeconds of frames are in. It can overshoot by one buffer; for
        // example, 31 s at 44100 Hz stops at or past 1367100 frames.
        if (sound.sampleRate > 0 && sound.Frames() >= maxSeconds * sound.sampleRate) {
            decoder.stop();
            loop.quit();
        }
    });
    // A normal end only quits the loop and leaves failed false.
    QObject::connect(&decoder, &QAudioDecoder::finished, &loop, &QEventLoop::quit);
    QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &loop, [&] {
        failed = true;
        error = decoder.errorString();
        loop.quit();
    });
    if (!decoder.isSupported()) {
        error = QStringLiteral("no audio decoder is available");
        return {};
    }
    decoder.setSource(QUrl::fromLocalFile(fileName));
    decoder.start();
    // A source the decoder rejects at once is reported without entering the loop.
    if (decoder.error() != QAudioDecoder::NoError) {
        error = decoder.errorString();
        return {};
    }
    // The loop runs until a handler quits it. The lambdas capture locals by reference, which holds
    // because they cannot fire after this function returns.
    silence.start();
    loop.exec();
    // Both a failure and a run that gave no samples return an empty sound, always with a reason in
    // error.
    if (failed || sound.IsEmpty()) {
        if (error.isEmpty())
            error = QStringLiteral("the file holds no sound this program can read");
        return {};
    }
    return sound;
}

} // namespace

TFramePSTNmessageEntry::TFramePSTNmessageEntry(QWidget *parent) : TFrameSelectedObject(parent)
{
    setObjectName(QStringLiteral("FramePSTNmessageEntry"));
    auto *column = new QVBoxLayout(pnlSelObjBody());
    FgbGeneral = new QGroupBox(pnlSelObjBody());
    FgbGeneral->setObjectName(QStringLiteral("gbGeneral"));
    auto *form = new QFormLayout(FgbGeneral);
    FlblLabel = new QLabel(FgbGeneral);
    FleMessageLabel = new QLineEdit(FgbGeneral);
    FleMessageLabel->setObjectName(QStringLiteral("leMessageLabel"));
    FleMessageLabel->setMaxLength(kLabelLength);
    TLcdKeyFilter::Install(FleMessageLabel);
    form->addRow(FlblLabel, FleMessageLabel);
    column->addWidget(FgbGeneral);

    FgbAudio = new QGroupBox(pnlSelObjBody());
    FgbAudio->setObjectName(QStringLiteral("gbAudio"));
    auto *audioColumn = new QVBoxLayout(FgbAudio);
    auto *presenceRow = new QHBoxLayout;
    FpbWavPresence = new QLabel(FgbAudio);
    FpbWavPresence->setObjectName(QStringLiteral("pbWavPresence"));
    FpbWavPresence->setFixedSize(20, 20);
    FlblAudioDataPresence = new QLabel(FgbAudio);
    FlblAudioDataPresence->setObjectName(QStringLiteral("lblAudioDataPresence"));
    presenceRow->addWidget(FpbWavPresence);
    presenceRow->addWidget(FlblAudioDataPresence);
    presenceRow->addStretch(1);
    audioColumn->addLayout(presenceRow);
    auto *buttons = new QHBoxLayout;
    FbtnRec = AudioButton(FgbAudio, "btnRec", 47);
    FbtnImport = AudioButton(FgbAudio, "btnImport", 50);
    FbtnPlay = AudioButton(FgbAudio, "btnPlay", 46);
    FbtnStop = AudioButton(FgbAudio, "btnStop", 51);
    FbtnEject = AudioButton(FgbAudio, "btnEject", 48);
    for (QToolButton *b : {FbtnRec, FbtnImport, FbtnPlay, FbtnStop, FbtnEject})
        buttons->addWidget(b);
    buttons->addStretch(1);
    audioColumn->addLayout(buttons);
    auto *progressRow = new QHBoxLayout;
    FpbSoundPressure = new QProgressBar(FgbAudio);
    FpbSoundPressure->setObjectName(QStringLiteral("pbSoundPressure"));
    FpbSoundPressure->setOrientation(Qt::Vertical);
    FpbSoundPressure->setRange(0, kMeterRange);
    FpbSoundPressure->setTextVisible(false);
    FpbSoundPressure->setFixedSize(12, 48);
    FpbAudioProgress = new QProgressBar(FgbAudio);
    FpbAudioProgress->setObjectName(QStringLiteral("pbAudioProgress"));
    FpbAudioProgress->setTextVisible(false);
    FeRecTime = new QLineEdit(FgbAudio);
    FeRecTime->setObjectName(QStringLiteral("eRecTime"));
    FeRecTime->setReadOnly(true);
    FeRecTime->setFixedWidth(80);
    progressRow->addWidget(FpbSoundPressure);
    progressRow->addWidget(FpbAudioProgress, 1);
    progressRow->addWidget(FeRecTime);
    audioColumn->addLayout(progressRow);
    column->addWidget(FgbAudio);
    column->addStretch(1);
    // The meter, progress bar and time show only while recording.
    HideRecordingControls();

    // textEdited fires only on user edits, so the setText below does not call this handler again.
    // The cursor keeps its place, capped at the new length: a cursor at 12 in text cut to 10 goes
    // to 10.
    connect(FleMessageLabel, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString lcd = ValidateLCDString(text);
        if (lcd != text) {
            const int at = FleMessageLabel->cursorPosition();
            FleMessageLabel->setText(lcd);
            FleMessageLabel->setCursorPosition(qMin(at, int(lcd.size())));
        }
    });
    connect(FbtnRec, &QToolButton::clicked, this, &TFramePSTNmessageEntry::btnRecClick);
    connect(FbtnImport, &QToolButton::clicked, this, &TFramePSTNmessageEntry::btnImportClick);
    connect(FbtnPlay, &QToolButton::clicked, this, &TFramePSTNmessageEntry::btnPlayClick);
    connect(FbtnStop, &QToolButton::clicked, this, &TFramePSTNmessageEntry::btnStopClick);
    connect(FbtnEject, &QToolButton::clicked, this, &TFramePSTNmessageEntry::btnEjectClick);
}

TFramePSTNmessageEntry::~TFramePSTNmessageEntry()
{
    // Playback and the source are stopped before deletion. The timer and buffers are children of
    // this widget.
    StopPlayback();
    if (FRecorder) {
        FRecorder->stop();
        delete FRecorder;
        FRecorder = nullptr;
    }
}

TZR640PSTN_VoxMex *TFramePSTNmessageEntry::Message(size_t i) const
{
    return static_cast<TZR640PSTN_VoxMex *>(linkedObjectsList().at(i));
}

QString TFramePSTNmessageEntry::MultipleSources() const
{
    // The text goes through the same LCD filter as typed labels, so comparing it with the label
    // box works.
    return ValidateLCDString(CaricaStringa("Multiple Sources"));
}

int TFramePSTNmessageEntry::MaxRecordDuration() const
{
    // The shortest maxDuration_ms among the linked messages, 0 when none is linked, and negative
    // values raised to 0. For example, messages of 30000 and 20000 ms give 20000.
    int shortest = 0;
    for (size_t i = 0; i < linkedObjectsList().size(); ++i) {
        const int ms = Message(i)->maxDuration_ms;
        shortest = i == 0 ? ms : std::min(shortest, ms);
    }
    return std::max(shortest, 0);
}

void TFramePSTNmessageEntry::LinkMexEntry(TZR640PSTN_VoxMex *message)
{
    if (!message)
        return;
    LinkObject(message);
    CaricaLingua();
    // The audio group is hidden when the message's PSTN parent belongs to a ZR640 panel.
    const auto *pstn = dynamic_cast<const TZR640Pstn *>(message->Parent());
    const auto *panel = pstn ? dynamic_cast<const TZRPanel *>(pstn->Parent()) : nullptr;
    if (panel && panel->PanelType() == halvec::Epanel_Type::ptZR640)
        FgbAudio->setVisible(false);
}

void TFramePSTNmessageEntry::CaricaLingua()
{
    FgbGeneral->setTitle(CaricaStringa("General"));
    FlblLabel->setText(CaricaStringa("Label"));
    FgbAudio->setTitle(CaricaStringa("Audio"));
    FbtnRec->setToolTip(Hint(EnglishText("Record"), EnglishText("Record new audio message")));
    FbtnImport->setToolTip(Hint(EnglishText("Load file"), EnglishText("Load audio message from file")));
    FbtnPlay->setToolTip(Hint(EnglishText("Play"), EnglishText("Play loaded audio message")));
    FbtnStop->setToolTip(Hint(EnglishText("Stop"), EnglishText("Stop recording or playback")));
    FbtnEject->setToolTip(Hint(EnglishText("Eject"), EnglishText("Discard loaded audio message")));
}

void TFramePSTNmessageEntry::DataToForm()
{
    const size_t count = linkedObjectsList().size();
    if (count == 0)
        return;
    const TZR640PSTN_VoxMex *first = Message(0);
    // One message gives "Voice Message #n" with its Idx()+1; several give "Multiple Selection
    // [count]".
    SetTitle(count == 1 ? CaricaStringa("Voice Message") + QStringLiteral(" #") + QString::number(first->Idx() + 1)
                        : CaricaStringa("Multiple Selection") + QStringLiteral("  [") + QString::number(count) +
                              QStringLiteral("]"));
    const QString multiple = MultipleSources();
    FleMessageLabel->setText(first->name());
    // The label becomes "Multiple Sources" once any name differs from the first. The label box's
    // enabled state, the presence text and the Eject and Play buttons are set again on each pass,
    // so the last message decides them.
    for (size_t i = 0; i < count; ++i) {
        const TZR640PSTN_VoxMex *e = Message(i);
        if (FleMessageLabel->text() != multiple && e->name() != first->name())
            FleMessageLabel->setText(multiple);
        FleMessageLabel->setEnabled(e->nameCanBeChanged);
        if (!FgbAudio->isHidden())
            FlblAudioDataPresence->setText(
                (e->wavData.isEmpty() ? CaricaStringa("Not Present") : CaricaStringa("Present")).toUpper());
        FbtnEject->setEnabled(e->waveCanBeNull);
        FbtnPlay->setEnabled(!e->wavData.isEmpty());
    }
    const TguiShared &shared = TguiShared::Instance();
    // The icon follows the first message: image 36 when it has audio, 40 when it has none but must
    // have some, and no image otherwise.
    if (!first->wavData.isEmpty())
        FpbWavPresence->setPixmap(shared.img20x20.Pixmap(36));
    else if (!first->waveCanBeNull)
        FpbWavPresence->setPixmap(shared.img20x20.Pixmap(40));
    else
        FpbWavPresence->clear();
}

void TFramePSTNmessageEntry::FormToData()
{
    const QString multiple = MultipleSources();
    // Names are written only from a visible label box holding real text, so a mixed selection
    // keeps each message's own name.
    if (!FgbGeneral->isHidden() && !FleMessageLabel->isHidden() && FleMessageLabel->text() != multiple)
        for (size_t i = 0; i < linkedObjectsList().size(); ++i) {
            // A fixed name stays as it is.
            TZR640PSTN_VoxMex *e = Message(i);
            if (e->nameCanBeChanged)
                e->setName(FleMessageLabel->text());
        }
    // The parent frame rebuilds its message list and repaints, so new names show there.
    if (FparentFrame) {
        FparentFrame->AggiornaListaMessaggi();
        FparentFrame->update();
    }
}

void TFramePSTNmessageEntry::FrameHide()
{
    TFrameSelectedObject::FrameHide();
    // Hiding the frame stops playback and ends any recording as stopped by the user, with the
    // information message.
    btnStopClick();
}

void TFramePSTNmessageEntry::HideRecordingControls()
{
    FpbSoundPressure->setVisible(false);
    FpbAudioProgress->setVisible(false);
    FeRecTime->setVisible(false);
}

void TFramePSTNmessageEntry::ShowProgress(qint64 samples8k)
{
    // Elapsed time is capped at the maximum. The bar's range is never below 1, and the time box
    // shows hundredths, hence the /10.
    const qint64 maxMs = MaxRecordDuration();
    const qint64 elapsedMs = samples8k * 1000 / kPanelVoiceSampleRate;
    FeRecTime->setText(RecTimeText(std::min(elapsedMs, maxMs) / 10));
    FpbAudioProgress->setRange(0, static_cast<int>(std::max<qint64>(maxMs, 1)));
    FpbAudioProgress->setValue(static_cast<int>(std::min(elapsedMs, maxMs)));
}

bool TFramePSTNmessageEntry::StoreVoice(const SPcmSound &sound)
{
    if (linkedObjectsList().empty())
        return false;
    // The conversion is cut to MaxRecordDuration. An empty WAV stores nothing, and the same bytes
    // go to every linked message.
    const QByteArray wav = PanelVoiceWav(ConvertToPanelVoice(sound, MaxRecordDuration()));
    if (wav.isEmpty())
        return false;
    for (size_t i = 0; i < linkedObjectsList().size(); ++i)
        Message(i)->wavData = wav;
    return true;
}

void TFramePSTNmessageEntry::btnRecClick()
{
    if (Recording() || linkedObjectsList().empty())
        return;
    HideRecordingControls();
    StopPlayback();
    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    // Without an input nothing is recorded and the messages stay as they are.
    if (input.isNull())
        return;
    QAudioFormat format;
    // The panel's rate, stereo and 16-bit are asked for first; otherwise the device's preferred
    // format is used, since StoreVoice converts any rate and channel count.
    format.setSampleRate(kPanelVoiceSampleRate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!input.isFormatSupported(format))
        format = input.preferredFormat();
    // The buffer, timer and controls are set up before the source exists.
    if (!BeginRecording(format))
        return;
    FRecorder = new QAudioSource(input, format, this);
    FRecorder->setBufferSize(1024);
    FRecorder->start(FRecordBuffer);
    // A source that fails to start ends the recording at once, without the user message.
    if (FRecorder->error() != QAudio::NoError)
        StopRecorder(false);
}

bool TFramePSTNmessageEntry::BeginRecording(const QAudioFormat &format)
{
    if (Recording() || linkedObjectsList().empty())
        return false;
    FRecordFormat = format;
    FRecordRate = format.sampleRate();
    FRecordChannels = format.channelCount();
    FRecordBytesPerSample = format.bytesPerSample();
    // RecorderTick divides by rate, channels and bytes per sample, so a zero or negative value
    // refuses the recording.
    if (FRecordRate <= 0 || FRecordChannels <= 0 || FRecordBytesPerSample <= 0)
        return false;
    FRecordBuffer = new QBuffer(this);
    FRecordBuffer->open(QIODevice::ReadWrite);
    // FMeterPos is the offset of bytes already measured by the meter.
    FMeterPos = 0;
    FRecordTimer = new QTimer(this);
    connect(FRecordTimer, &QTimer::timeout, this, &TFramePSTNmessageEntry::RecorderTick);
    FRecordTimer->start(kRecordTick_ms);
    FpbSoundPressure->setVisible(true);
    FpbAudioProgress->setVisible(true);
    FeRecTime->setVisible(true);
    return true;
}

bool TFramePSTNmessageEntry::StartFedRecording(const QAudioFormat &format)
{
    HideRecordingControls();
    StopPlayback();
    // No audio source is created here; the tick and stop paths work from the buffer alone,
    // whatever writes into it.
    return BeginRecording(format);
}

void TFramePSTNmessageEntry::RecorderTick()
{
    if (!FRecordBuffer)
        return;
    if (FRecorder && FRecorder->error() != QAudio::NoError) {
        StopRecorder(false);
        return;
    }
    const QByteArray &bytes = FRecordBuffer->data();
    const QAudioFormat &format = FRecordFormat;
    std::vector<float> recent;
    // Only the bytes added since the last tick are measured, and their peak absolute value drives
    // the meter.
    AppendSamples(bytes.constData() + FMeterPos, bytes.size() - FMeterPos, format.sampleFormat(), recent);
    FMeterPos = bytes.size();
    float peak = 0.0F;
    for (float v : recent)
        peak = std::max(peak, std::fabs(v));
    FpbSoundPressure->setValue(static_cast<int>(std::lround(peak * kMeterRange)));
    const qint64 frames = bytes.size() / (FRecordBytesPerSample * FRecordChannels);
    // Frames are bytes over bytes per frame, rescaled to the panel rate. For example, 192000 bytes
    // of 48 kHz stereo 16-bit are 48000 frames, one second of panel samples.
    const qint64 samples8k = frames * kPanelVoiceSampleRate / FRecordRate;
    ShowProgress(samples8k);
    // The limit test cross-multiplies instead of dividing: it stops once samples8k*1000 reaches
    // the maximum ms times the panel rate.
    if (samples8k * 1000 >= qint64(MaxRecordDuration()) * kPanelVoiceSampleRate)
        StopRecorder(false);
}

void TFramePSTNmessageEntry::StopRecorder(bool byUser)
{
    if (!Recording())
        return;
    if (FRecorder) {
        FRecorder->stop();
        delete FRecorder;
        FRecorder = nullptr;
    }
    // The format is copied before the teardown below.
    const QAudioFormat format = FRecordFormat;
    delete FRecordTimer;
    FRecordTimer = nullptr;
    if (byUser)
        halvec::TranslatedMessageDlg(halvec::mtInformation, CaricaStringa("Recording finished"),
                                     CaricaStringa("Recording Stopped by user"), halvec::mbOK, halvec::mbOK, nullptr);
    FpbSoundPressure->setVisible(false);
    // The recording is converted exactly as an imported file is.
    SPcmSound sound;
    sound.sampleRate = FRecordRate;
    sound.channels = FRecordChannels;
    if (FRecordBuffer) {
        const QByteArray &bytes = FRecordBuffer->data();
        AppendSamples(bytes.constData(), bytes.size(), format.sampleFormat(), sound.samples);
        // The samples are cut to Frames() times the channel count (at least 1).
        sound.samples.resize(size_t(sound.Frames()) * size_t(std::max(sound.channels, 1)));
        delete FRecordBuffer;
        FRecordBuffer = nullptr;
    }
    HideRecordingControls();
    // The form is refreshed only when something was stored.
    if (StoreVoice(sound)) {
        FormToData();
        DataToForm();
    }
}

bool TFramePSTNmessageEntry::ImportFile(const QString &fileName)
{
    // Refused with no linked message, or while the workspace is busy.
    if (linkedObjectsList().empty() || WorkspaceBusy())
        return false;
    HideRecordingControls();
    StopPlayback();
    QString error;
    SPcmSound sound;
    // The platform's decoder runs in a nested event loop for up to seconds: the busy flag keeps
    // the user from selecting another message or node, or reading the panel, which would free
    // this editor and its messages under the decoding.
    std::optional<TBusyGuard> busy(std::in_place);
    // It turns null if the editor is destroyed while the nested loop runs.
    const QPointer<TFramePSTNmessageEntry> self(this);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
    } else {
        // peek does not consume, so readAll below still reads from the start. The test looks for
        // "RIFF" at offset 0 and "WAVE" at offset 8.
        const QByteArray head = file.peek(12);
        if (head.startsWith("RIFF") && head.mid(8, 4) == "WAVE") {
            // A plain PCM file is read here; another coding goes to the platform's decoder.
            if (!ReadPcmWav(file.readAll(), sound, error))
                sound = DecodeWithPlatform(fileName, MaxRecordDuration() / 1000 + 1, error);
        } else {
            // The limit is rounded up to whole seconds plus one; for example, 20000 ms lets the
            // decoder go to 21 s.
            sound = DecodeWithPlatform(fileName, MaxRecordDuration() / 1000 + 1, error);
        }
    }
    // The busy flag is released before the dialogs and before the check that this editor still
    // exists.
    busy.reset();
    if (!self)
        return false;
    if (sound.IsEmpty() || !StoreVoice(sound)) {
        // The message shows the path in native form and the reason given by the reader or decoder.
        halvec::TranslatedMessageDlg(halvec::mtError, CaricaStringa("Error"),
                                     CaricaStringa("Unable to load the audio file") + QStringLiteral("\r\n") +
                                         QDir::toNativeSeparators(fileName) + QStringLiteral("\r\n") + error,
                                     halvec::mbOK, halvec::mbOK, nullptr);
        return false;
    }
    FormToData();
    DataToForm();
    // The installer hears the message as the board will play it.
    btnPlayClick();
    return true;
}

void TFramePSTNmessageEntry::btnImportClick()
{
    if (linkedObjectsList().empty() || Recording() || WorkspaceBusy())
        return;
    QFileDialog dialog(this, CaricaStringa("Open Audio File"));
    dialog.setObjectName(QStringLiteral("odAudioFile"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ReadOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Audio File (*.wav *.mp3 *.wma)")});
    dialog.setDefaultSuffix(QStringLiteral("wav"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ImportFile(dialog.selectedFiles().constFirst());
}

void TFramePSTNmessageEntry::StopPlayback()
{
    if (FPlayer) {
        FPlayer->stop();
        delete FPlayer;
        FPlayer = nullptr;
    }
    // The buffer is freed only after the sink that reads it, and the bytes behind the buffer only
    // after that.
    delete FPlayBuffer;
    FPlayBuffer = nullptr;
    FPlayBytes.clear();
}

void TFramePSTNmessageEntry::btnPlayClick()
{
    HideRecordingControls();
    StopPlayback();
    if (linkedObjectsList().empty())
        return;
    SPcmSound sound;
    QString error;
    // Only the first linked message is played.
    if (!ReadPcmWav(Message(0)->wavData, sound, error) || sound.IsEmpty())
        return;
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    // Without an output nothing is played.
    if (output.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(sound.sampleRate);
    format.setChannelCount(sound.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    FPlayBytes.resize(qsizetype(sound.samples.size()) * 2);
    auto *out = reinterpret_cast<int16_t *>(FPlayBytes.data());
    for (size_t i = 0; i < sound.samples.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(sound.samples[i], -1.0F, 1.0F) * 32767.0F));
    // The QBuffer reads FPlayBytes in place, so that member must outlive it.
    FPlayBuffer = new QBuffer(&FPlayBytes, this);
    FPlayBuffer->open(QIODevice::ReadOnly);
    FPlayer = new QAudioSink(output, format, this);
    connect(FPlayer, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::IdleState)
            QTimer::singleShot(0, this, [this] { StopPlayback(); });
    });
    FPlayer->start(FPlayBuffer);
}

void TFramePSTNmessageEntry::btnStopClick()
{
    StopPlayback();
    if (Recording())
        StopRecorder(true);
}

void TFramePSTNmessageEntry::btnEjectClick()
{
    if (linkedObjectsList().empty())
        return;
    for (size_t i = 0; i < linkedObjectsList().size(); ++i) {
        TZR640PSTN_VoxMex *e = Message(i);
        // Messages that must keep audio, or already have none, are skipped. Each remaining message
        // asks for its own confirmation: three such messages mean three questions.
        if (!e->waveCanBeNull || e->wavData.isEmpty())
            continue;
        const int answer = halvec::TranslatedMessageDlg(
            halvec::mtWarning, CaricaStringa("Confirm"),
            CaricaStringa("This operation will delete the stored audio message.") + QStringLiteral("\r\n") +
                CaricaStringa("Do you want to continue?"),
            halvec::TMsgDlgButtons(halvec::mbYes | halvec::mbNo), halvec::mbNo, linkedLang());
        if (answer == halvec::mrYes) {
            e->wavData.clear();
            HideRecordingControls();
        }
    }
    // The form is refreshed even when every answer was No.
    FormToData();
    DataToForm();
}

} // namespace zrc
