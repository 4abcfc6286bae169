// RTF documents, as the prompts and notes read them: the plain text and the
// formatted paragraphs. The bytes are taken as Latin-1, so that every byte
// value reaches the tokenizer.
#include "FuzzSupport.h"

#include "Common/files/RtfText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    RtfToPlainText(text);
    ReadRtfParagraphs(text);
    return 0;
}
