// SPDX-License-Identifier: MIT
// XML events from XmlLite, the XML reader that is part of Windows (xmllite.dll, since Vista).
// MinGW-w64 has its header but no import library, so the DLL is loaded by name when a document
// is first read. XmlLite pulls its bytes through a stream we give it, and refuses document type
// declarations unless asked otherwise, as read_xml_stream wants.
#include <windows.h>
#include <objidl.h>
#include <xmllite.h>

#include <cstdio>
#include <string>

#include "model/xml_stream.h"

const char* const xml_doctype_refused = "a document type declaration, which element sets need not and which is not read";

namespace {

using CreateXmlReaderFunction = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// The reader's bytes: a COM stream over the ByteReader that lives on the caller's stack, so its
// reference count is only for form.
class ByteStream : public ISequentialStream {
public:
    explicit ByteStream(const ByteReader& bytes) : bytes_(bytes) {}
    virtual ~ByteStream() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (IsEqualIID(riid, __uuidof(IUnknown)) || IsEqualIID(riid, __uuidof(ISequentialStream))) {
            *out = static_cast<ISequentialStream*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override
    {
        ULONG total = 0;
        // a short read tells the reader that the end has come: fill the whole request
        while (total < size && !ended_) {
            const std::size_t got = bytes_(static_cast<char*>(buffer) + total, size - total);
            if (got == 0) ended_ = true;
            total += static_cast<ULONG>(got);
        }
        // Wine's XmlLite fails an assertion on a document of a few bytes. White space after the
        // end, which XML allows there and which changes the meaning of no document, keeps
        // every document long enough.
        while (ended_ && total < size && padding_ > 0) {
            static_cast<char*>(buffer)[total++] = ' ';
            --padding_;
        }
        if (read) *read = total;
        return total < size ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }

    bool ended() const { return ended_; }

private:
    const ByteReader& bytes_;
    ULONG references_ = 1;
    bool ended_ = false;
    int padding_ = 16;
};

std::string utf8(const WCHAR* text, UINT length)
{
    if (length == 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), size, nullptr, nullptr);
    return out;
}

// XmlLite's failures in words, for the few that a broken file gives
std::string failure_text(HRESULT result)
{
    switch (static_cast<unsigned long>(result)) {
    case MX_E_INPUTEND: return "the document ends inside an element";
    case MX_E_ENCODING: case XML_E_INVALIDENCODING: return "not in the encoding it declares";
    case WC_E_DTDPROHIBITED: return xml_doctype_refused;
    case WC_E_ELEMENTMATCH: return "mismatched tag";
    case WC_E_ROOTELEMENT: case WC_E_MOREDATA: return "junk after document element";
    case WC_E_XMLCHARACTER: return "a character XML does not allow";
    case WC_E_UNDECLAREDENTITY: return "an undefined entity";
    case NC_E_UNDECLAREDPREFIX: return "an undeclared namespace prefix";
    case NC_E_QNAMECHARACTER: case WC_E_NAMECHARACTER: return "a name cut short, or with a character no name holds";
    case WC_E_XMLDECL: return "a broken XML declaration";
    case WC_E_QUOTE: return "a value without its quotes";
    case WC_E_EQUAL: return "an attribute without its =";
    case WC_E_GREATERTHAN: return "a tag without its >";
    default: break;
    }
    char text[64];
    std::snprintf(text, sizeof text, "not well-formed XML (XmlLite error 0x%08lX)", static_cast<unsigned long>(result));
    return text;
}

}  // namespace

std::string read_xml_stream(const ByteReader& bytes, const XmlEvents& events)
{
    static const CreateXmlReaderFunction create = [] {
        HMODULE library = LoadLibraryA("xmllite.dll");
        return library ? reinterpret_cast<CreateXmlReaderFunction>(
                             reinterpret_cast<void*>(GetProcAddress(library, "CreateXmlReader")))
                       : nullptr;
    }();
    if (!create) return "xmllite.dll, which reads XML on Windows, is not there";
    IXmlReader* reader = nullptr;
    if (FAILED(create(__uuidof(IXmlReader), reinterpret_cast<void**>(&reader), nullptr)) || !reader)
        return "XmlLite could not make a reader";
    ByteStream stream(bytes);
    std::string problem;
    HRESULT result = reader->SetInput(&stream);
    XmlNodeType type = XmlNodeType_None;
    // Where the bytes end inside an element, Wine's XmlLite gives empty text nodes at the same
    // place for ever instead of failing: once the bytes have ended, a reader that stands still
    // is at the end.
    UINT last_line = 0, last_column = 0;
    int standing = 0;
    constexpr int most_standing = 16;
    while (SUCCEEDED(result) && (result = reader->Read(&type)) == S_OK) {
        const WCHAR* text = nullptr;
        UINT length = 0;
        if (stream.ended()) {
            UINT line = 0, column = 0;
            reader->GetLineNumber(&line);
            reader->GetLinePosition(&column);
            standing = line == last_line && column == last_column ? standing + 1 : 0;
            last_line = line;
            last_column = column;
            if (standing >= most_standing) {
                result = static_cast<HRESULT>(MX_E_INPUTEND);
                break;
            }
        }
        if (type == XmlNodeType_Element) {
            UINT line = 0;
            reader->GetLineNumber(&line);
            reader->GetLocalName(&text, &length);
            events.start(utf8(text, length), line);
            // <a/> has no end of its own
            if (reader->IsEmptyElement()) events.end();
        } else if (type == XmlNodeType_EndElement) {
            events.end();
        } else if (type == XmlNodeType_Text || type == XmlNodeType_CDATA || type == XmlNodeType_Whitespace) {
            reader->GetValue(&text, &length);
            events.text(utf8(text, length));
        }
    }
    if (FAILED(result)) {
        UINT line = 0;
        reader->GetLineNumber(&line);
        problem = "line " + std::to_string(line) + ": " + failure_text(result);
    }
    reader->SetInput(nullptr);
    reader->Release();
    return problem;
}
