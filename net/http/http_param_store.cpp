/*
 * Keeps header values in eleven fixed slots and query pairs in a fixed array of 200. An index past
 * the slots, or a pair beyond the cap, is dropped without any error. GetParam scans the stored
 * pairs in order, so the first exact name match wins.
 */
#include "net/http/http_param_store.h"

namespace net {

void CHttpParamStore::SetKnownHeader(unsigned index, std::string_view text) {
    if (index < kKnownHeaders) m_Headers[index] = std::string(text);
}

std::string CHttpParamStore::GetKnownHeader(unsigned index) const {
    return index < kKnownHeaders ? m_Headers[index] : std::string();
}

void CHttpParamStore::AddParam(std::string_view name, std::string_view value) {
    if (m_ParamCount >= kMaxParams) return;
    m_Params[m_ParamCount].Name = std::string(name);
    m_Params[m_ParamCount].Value = std::string(value);
    ++m_ParamCount;
}

std::string CHttpParamStore::GetParam(std::string_view name) const {
    for (int i = 0; i < m_ParamCount; ++i)
        if (m_Params[i].Name == name) return m_Params[i].Value;
    return {};
}

}  // namespace net
