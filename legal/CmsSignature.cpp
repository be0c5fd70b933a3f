#include "legal/CmsSignature.h"

#include <QFile>
#include <QSaveFile>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <memory>

namespace CmsSignature {

namespace {

struct Free
{
    void operator()(BIO* bio) const { BIO_free(bio); }
    void operator()(PKCS12* p12) const { PKCS12_free(p12); }
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* certificate) const { X509_free(certificate); }
    void operator()(STACK_OF(X509) * chain) const { sk_X509_pop_free(chain, X509_free); }
    void operator()(CMS_ContentInfo* cms) const { CMS_ContentInfo_free(cms); }
};

template <typename T> using Owned = std::unique_ptr<T, Free>;

// OpenSSL's own words for the last failure, for the sentence's end; its queue left empty.
QString openSslReason()
{
    QString reason;
    while (const unsigned long code = ERR_get_error()) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        reason = QString::fromLatin1(text);
    }
    return reason;
}

Owned<BIO> memoryOf(const QByteArray& bytes)
{
    return Owned<BIO>(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
}

// An empty password may have been taken as none or as an empty text; PKCS12_parse tries both.
bool passwordFits(PKCS12* p12, const QByteArray& password)
{
    if (PKCS12_verify_mac(p12, password.constData(), int(password.size())))
        return true;
    return password.isEmpty() && PKCS12_verify_mac(p12, nullptr, 0);
}

struct KeyAndCertificates
{
    Owned<EVP_PKEY> key;
    Owned<X509> certificate;
    Owned<STACK_OF(X509)> chain;
    QString problem;
};

KeyAndCertificates open(const QByteArray& certificateBytes, const QString& certificatePath,
                        const QByteArray& password)
{
    KeyAndCertificates opened;
    const Owned<BIO> input = memoryOf(certificateBytes);
    const Owned<PKCS12> p12(d2i_PKCS12_bio(input.get(), nullptr));
    if (!p12) {
        openSslReason();
        opened.problem = QStringLiteral("O arquivo %1 não é um certificado PKCS#12 (.pfx ou "
                                        ".p12).")
                             .arg(certificatePath);
        return opened;
    }
    if (PKCS12_mac_present(p12.get()) && !passwordFits(p12.get(), password)) {
        openSslReason();
        opened.problem =
            QStringLiteral("A senha do certificado %1 não confere.").arg(certificatePath);
        return opened;
    }
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    STACK_OF(X509)* chain = nullptr;
    bool parsed = PKCS12_parse(p12.get(), password.constData(), &key, &certificate, &chain);
    if (!parsed) {
        // Certificates exported by older tools are enciphered with RC2 or 3DES, which
        // OpenSSL 3 reads only through its legacy provider.
        openSslReason();
        if (OSSL_PROVIDER_try_load(nullptr, "legacy", 1))
            parsed = PKCS12_parse(p12.get(), password.constData(), &key, &certificate, &chain);
    }
    opened.key.reset(key);
    opened.certificate.reset(certificate);
    opened.chain.reset(chain);
    if (!parsed)
        opened.problem = QStringLiteral("Não foi possível abrir o certificado %1: %2.")
                             .arg(certificatePath, openSslReason());
    else if (!key || !certificate)
        opened.problem =
            QStringLiteral("O certificado %1 não traz a chave privada.").arg(certificatePath);
    return opened;
}

} // namespace

QString signFile(const QString& filePath, const QString& certificatePath, const QString& password)
{
    QFile certificateFile(certificatePath);
    if (!certificateFile.open(QIODevice::ReadOnly))
        return QStringLiteral("Não foi possível ler o certificado %1: %2.")
            .arg(certificatePath, certificateFile.errorString());
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Não foi possível ler o arquivo %1: %2.")
            .arg(filePath, file.errorString());
    const QByteArray content = file.readAll();

    const KeyAndCertificates opened =
        open(certificateFile.readAll(), certificatePath, password.toUtf8());
    if (!opened.problem.isEmpty())
        return opened.problem;

    // The file's bytes as they are (no text conversion), the content left out of the signature.
    constexpr unsigned flags = CMS_DETACHED | CMS_BINARY;
    const Owned<CMS_ContentInfo> cms(
        CMS_sign(nullptr, nullptr, nullptr, nullptr, flags | CMS_PARTIAL));
    bool signedOk = cms && CMS_add1_signer(cms.get(), opened.certificate.get(), opened.key.get(),
                                           EVP_sha256(), CMS_BINARY);
    for (int i = 0; signedOk && opened.chain && i < sk_X509_num(opened.chain.get()); ++i)
        signedOk = CMS_add1_cert(cms.get(), sk_X509_value(opened.chain.get(), i));
    const Owned<BIO> contentBio = memoryOf(content);
    signedOk = signedOk && CMS_final(cms.get(), contentBio.get(), nullptr, flags);
    const Owned<BIO> der(BIO_new(BIO_s_mem()));
    signedOk = signedOk && i2d_CMS_bio(der.get(), cms.get());
    if (!signedOk)
        return QStringLiteral("Não foi possível assinar o arquivo %1: %2.")
            .arg(filePath, openSslReason());

    char* data = nullptr;
    const long size = BIO_get_mem_data(der.get(), &data);
    // Written whole or not at all: a cut signature would only be refused later.
    QSaveFile signature(filePath + QStringLiteral(".p7s"));
    if (!signature.open(QIODevice::WriteOnly) || signature.write(data, size) != size ||
        !signature.commit())
        return QStringLiteral("Não foi possível gravar a assinatura %1: %2.")
            .arg(signature.fileName(), signature.errorString());
    return {};
}

} // namespace CmsSignature
