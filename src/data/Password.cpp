#include "data/Password.h"

#include <sodium.h>

namespace {

bool SodiumPronto()
{
    // sodium_init is safe to call more than once; the result is kept so it runs once per process.
    static const bool pronto = sodium_init() >= 0;
    return pronto;
}

} // namespace

QString HashPassword(const QString& password)
{
    if (!SodiumPronto())
        return {};
    const QByteArray chiaro = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, chiaro.constData(), static_cast<unsigned long long>(chiaro.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(hash);
}

bool VerificaPassword(const QString& password, const QString& hash)
{
    if (hash.isEmpty() || !SodiumPronto())
        return false;
    const QByteArray memorizzato = hash.toLatin1();
    // The stored text must fit the fixed-size buffer libsodium reads (terminator included).
    if (memorizzato.size() >= static_cast<qsizetype>(crypto_pwhash_STRBYTES))
        return false;
    const QByteArray chiaro = password.toUtf8();
    return crypto_pwhash_str_verify(memorizzato.constData(), chiaro.constData(),
                                    static_cast<unsigned long long>(chiaro.size())) == 0;
}
