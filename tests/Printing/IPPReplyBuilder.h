#pragma once

// Builds IPP messages byte by byte for the Printing tests: replies the lab
// printer never sends (damaged lengths, odd tags, bad UTF-8), and the
// expected parts of requests. Also reads a message back with libcups.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

#include <cups/ipp.h>

#include <memory>

class IPPReplyBuilder {
public:
    explicit IPPReplyBuilder(quint16 status = 0x0000, qint32 requestID = 1) {
        m_bytes.append(char(0x01));
        m_bytes.append(char(0x01));
        appendBig16(status);
        appendBig32(quint32(requestID));
    }

    IPPReplyBuilder& tag(quint8 delimiter) {
        m_bytes.append(char(delimiter));
        return *this;
    }
    IPPReplyBuilder& attribute(quint8 valueTag, const QByteArray& name, const QByteArray& value) {
        m_bytes.append(char(valueTag));
        appendBig16(quint16(name.size()));
        m_bytes.append(name);
        appendBig16(quint16(value.size()));
        m_bytes.append(value);
        return *this;
    }
    IPPReplyBuilder& number(quint8 valueTag, const QByteArray& name, qint32 value) {
        QByteArray bytes(4, '\0');
        qToBigEndian(quint32(value), bytes.data());
        return attribute(valueTag, name, bytes);
    }
    IPPReplyBuilder& raw(const QByteArray& bytes) {
        m_bytes.append(bytes);
        return *this;
    }
    // The usual operation group of a reply.
    IPPReplyBuilder& operationGroup() {
        return tag(0x01)
            .attribute(0x47, "attributes-charset", "utf-8")
            .attribute(0x48, "attributes-natural-language", "en");
    }
    QByteArray bytes() const { return m_bytes; }
    QByteArray end() const { return m_bytes + char(0x03); }

private:
    void appendBig16(quint16 value) {
        m_bytes.append(char(value >> 8));
        m_bytes.append(char(value & 0xFF));
    }
    void appendBig32(quint32 value) {
        for (int shift = 24; shift >= 0; shift -= 8) m_bytes.append(char((value >> shift) & 0xFF));
    }

    QByteArray m_bytes;
};

// A message read with libcups's own parser, and where its attributes ended.
struct CupsMessage {
    std::unique_ptr<ipp_t, decltype(&ippDelete)> ipp{nullptr, &ippDelete};
    qsizetype consumed = 0;   // bytes ippRead took: the document follows

    static CupsMessage read(const QByteArray& bytes) {
        struct Source {
            const QByteArray* bytes;
            qsizetype position = 0;
        } source{&bytes};
        CupsMessage message;
        message.ipp.reset(ippNew());
        const ipp_state_t state = ippReadIO(
            &source,
            [](void* context, ipp_uchar_t* buffer, size_t length) -> ssize_t {
                auto* s = static_cast<Source*>(context);
                const qsizetype count = qMin<qsizetype>(qsizetype(length), s->bytes->size() - s->position);
                memcpy(buffer, s->bytes->constData() + s->position, size_t(count));
                s->position += count;
                return count;
            },
            1, nullptr, message.ipp.get());
        if (state != IPP_STATE_DATA) message.ipp.reset();
        message.consumed = source.position;
        return message;
    }

    // "group:name=value,value" for each attribute in order, as libcups sees it.
    QStringList attributes() const {
        QStringList out;
        for (ipp_attribute_t* a = ippFirstAttribute(ipp.get()); a; a = ippNextAttribute(ipp.get())) {
            char values[4096];
            ippAttributeString(a, values, sizeof values);
            out.append(QStringLiteral("%1:%2=%3")
                           .arg(QString::fromUtf8(ippTagString(ippGetGroupTag(a))),
                                QString::fromUtf8(ippGetName(a) ? ippGetName(a) : ""), QString::fromUtf8(values)));
        }
        return out;
    }
};
