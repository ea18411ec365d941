#pragma once

// The settings of user mode: the password that leaves it and the sound played for each kind
// of event. The password is a secret, so only a salted PBKDF2-HMAC-SHA256 hash of it is
// kept, in memory and in the installation file. Sound paths are plain data: they name files
// to play and are never run or handed to a shell.

#include <QByteArray>
#include <QString>

namespace halvec {

struct SuserModeSounds
{
    QString ConnectionLost;
    QString Alarm;
    QString PreAlarm;
    QString Warning;
    QString Fault;
    QString Test;

    friend bool operator==(const SuserModeSounds &, const SuserModeSounds &) = default;
};

class SuserModeSettings
{
public:
    static constexpr int kPbkdf2Iterations = 100000;
    static constexpr int kSaltBytes = 16;
    static constexpr int kKeyBytes = 32;

    SuserModeSounds Sounds;

    // Keeps a hash of the password with a new random salt; an empty password means none is
    // set.
    void SetUserLockPwd(const QString &password);
    // Whether the typed code is the password. With none set, only an empty code matches.
    bool CheckUserLockPwd(const QString &typed) const;
    bool HasUserLockPwd() const { return !FUserLockPwd.isEmpty(); }

    // The form written to the installation file: empty, or
    // "pbkdf2-sha256$<iterations>$<salt base64>$<key base64>".
    const QString &StoredUserLockPwd() const { return FUserLockPwd; }
    // Takes the value read from a file: a stored hash as it is; anything else is a password
    // an older version saved in the clear, which is hashed now and never kept as text. False,
    // with nothing changed, for a value in the hash form this program cannot check (malformed,
    // or asking for more iterations than kPbkdf2Iterations).
    bool LoadStoredUserLockPwd(const QString &stored);

    static bool IsStoredHash(const QString &stored);

private:
    QString FUserLockPwd;
};

} // namespace halvec
