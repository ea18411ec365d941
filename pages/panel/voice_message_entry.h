#pragma once

// The editor of the selected voice messages of the telephone communicator: their label and
// their sound, recorded from the computer's default input or imported from a WAV or MP3 file,
// band-passed to the telephone band and converted to what the board plays (8 kHz, 8 bits,
// mono), played back or discarded. The sound is kept in memory; nothing is written to a file.

#include "ui/frame_selected_object.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QPointer>

#include <memory>

class QAudioSink;
class QAudioSource;
class QBuffer;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;
class QToolButton;

namespace zrc {

class TFramePSTNPage;
class TZR640PSTN_VoxMex;
struct SPcmSound;

class TFramePSTNmessageEntry : public TFrameSelectedObject
{
    Q_OBJECT

public:
    explicit TFramePSTNmessageEntry(QWidget *parent = nullptr);
    ~TFramePSTNmessageEntry() override;

    // Adds the message, then reloads the texts; a ZR640's messages have no sound.
    void LinkMexEntry(TZR640PSTN_VoxMex *message);
    int linkedMexEntryCount() const { return static_cast<int>(linkedObjectsList().size()); }
    void SetParentFrame(TFramePSTNPage *page) { FparentFrame = page; }
    // The longest sound every linked message may hold, in ms (0 with none linked).
    int MaxRecordDuration() const;

    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;
    void FrameHide() override;

    // The user's actions.
    void btnRecClick();
    void btnImportClick();
    void btnPlayClick();
    void btnStopClick();
    void btnEjectClick();
    // An imported sound file: decoded, converted and stored in every linked message. False
    // (the messages unchanged) when the file cannot be read as sound.
    bool ImportFile(const QString &fileName);

    bool Recording() const { return FRecordBuffer != nullptr; }
    // A recording whose bytes, in that format, the caller writes into RecordBuffer() in place
    // of an audio input's; the recorder's timer meters, stops and converts them as it does a
    // device's. False (nothing started) as for btnRecClick. Tests record so.
    bool StartFedRecording(const QAudioFormat &format);
    QBuffer *RecordBuffer() const { return FRecordBuffer; }
    QGroupBox *gbAudio() const { return FgbAudio; }
    QLineEdit *leMessageLabel() const { return FleMessageLabel; }
    QLabel *lblAudioDataPresence() const { return FlblAudioDataPresence; }
    QLabel *pbWavPresence() const { return FpbWavPresence; }
    QToolButton *btnRec() const { return FbtnRec; }
    QToolButton *btnImport() const { return FbtnImport; }
    QToolButton *btnPlay() const { return FbtnPlay; }
    QToolButton *btnStop() const { return FbtnStop; }
    QToolButton *btnEject() const { return FbtnEject; }

private:
    TZR640PSTN_VoxMex *Message(size_t i) const;
    QString MultipleSources() const;
    void HideRecordingControls();
    void ShowProgress(qint64 samples8k);
    // Stores the converted sound in every linked message; false when there is nothing to store.
    bool StoreVoice(const SPcmSound &sound);
    // Starts the buffer, the meter and the timer of a recording in that format.
    bool BeginRecording(const QAudioFormat &format);
    void StopRecorder(bool byUser);
    void StopPlayback();
    void RecorderTick();

    QPointer<TFramePSTNPage> FparentFrame;
    QGroupBox *FgbGeneral;
    QLabel *FlblLabel;
    QLineEdit *FleMessageLabel;
    QGroupBox *FgbAudio;
    QLabel *FlblAudioDataPresence;
    QLabel *FpbWavPresence;
    QToolButton *FbtnRec;
    QToolButton *FbtnImport;
    QToolButton *FbtnPlay;
    QToolButton *FbtnStop;
    QToolButton *FbtnEject;
    QProgressBar *FpbSoundPressure;
    QProgressBar *FpbAudioProgress;
    QLineEdit *FeRecTime;

    // A recording: the input (none when fed), the bytes it delivered so far and their format.
    QAudioSource *FRecorder = nullptr;
    QAudioFormat FRecordFormat;
    QBuffer *FRecordBuffer = nullptr;
    QTimer *FRecordTimer = nullptr;
    int FRecordRate = 0;
    int FRecordChannels = 0;
    int FRecordBytesPerSample = 0;
    bool FRecordFloat = false;
    qint64 FMeterPos = 0;
    // A playback from memory.
    QAudioSink *FPlayer = nullptr;
    QBuffer *FPlayBuffer = nullptr;
    QByteArray FPlayBytes;
};

} // namespace zrc
