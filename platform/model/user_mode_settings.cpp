#include "platform/model/user_mode_settings.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>


namespace halvec {

namespace {

const QString kHashScheme = QStringLiteral("pbkdf2-sha256");
// A stored count above the program's own is refused: each typed code is checked with it, and
// a crafted file must not make every check take seconds.
constexpr int kMaxIterations = SuserModeSettings::kPbkdf2Iterations;

struct SStoredHash
{
    int Iterations = 0;
    QByteArray Salt;
    QByteArray Key;
};

bool ParseStoredHash(const QString &stored, SStoredHash &out)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kHashScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != SuserModeSettings::kKeyBytes)
        return false;
    out.Iterations = iterations;
    out.Salt = salt.decoded;
    out.Key = key.decoded;
    return true;
}

QByteArray DeriveKey(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              SuserModeSettings::kKeyBytes);
}

// Compares in time independent of where the first difference lies.
bool SameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QString HashPassword(const QString &password)
{
    QByteArray salt(SuserModeSettings::kSaltBytes, Qt::Uninitialized);
    for (qsizetype i = 0; i < salt.size(); ++i)
        salt[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
    const QByteArray key = DeriveKey(password, salt, SuserModeSettings::kPbkdf2Iterations);
    return kHashScheme + QLatin1Char('$') + QString::number(SuserModeSettings::kPbkdf2Iterations) +
           QLatin1Char('$') + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') +
           QString::fromLatin1(key.toBase64());
}

} // namespace

void SuserModeSettings::SetUserLockPwd(const QString &password)
{
    FUserLockPwd = password.isEmpty() ? QString() : HashPassword(password);
}

bool SuserModeSettings::CheckUserLockPwd(const QString &typed) const
{
    if (FUserLockPwd.isEmpty())
        return typed.isEmpty();
    SStoredHash stored;
    if (!ParseStoredHash(FUserLockPwd, stored))
        return false;
    return SameBytes(DeriveKey(typed, stored.Salt, stored.Iterations), stored.Key);
}

bool SuserModeSettings::IsStoredHash(const QString &stored)
{
    SStoredHash parsed;
    return ParseStoredHash(stored, parsed);
}

bool SuserModeSettings::LoadStoredUserLockPwd(const QString &stored)
{
    if (stored.isEmpty() || IsStoredHash(stored)) {
        FUserLockPwd = stored;
        return true;
    }
    // A value in the hash form that cannot be checked is no password an older version kept in
    // the clear (those are typed codes): taking it as one would lock with the hash text.
    if (stored.startsWith(kHashScheme + QLatin1Char('$')))
        return false;
    SetUserLockPwd(stored);
    return true;
}

} // namespace halvec
