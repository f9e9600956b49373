// Feeds arbitrary bytes to the link's line parsers (request, status and header lines in every
// phase), the credential check and the reader of the unit's connection-check reply.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/startup.h"
#include "files/install_layers.h"
#include "net/link/link_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InstallDataLayers();
    InitDataImage();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    net::CLinkSession session;
    session.m_pMessage = std::make_unique<net::CHttpMessage>();
    session.m_strUnitPassword = "7350";
    switch (data[0] % 4) {
        case 0:
            session.ParseRequestLine(input);
            break;
        case 1:
            session.ParseStatusLine(input);
            session.GetStatusClass();
            break;
        case 2: {
            // Every line of the input, in one phase.
            session.m_nPhase = 1 + (data[0] >> 2) % 3;
            size_t start = 0;
            while (start <= input.size()) {
                size_t end = input.find('\n', start);
                if (end == std::string::npos) end = input.size();
                session.ParseHeaderLine(input.substr(start, end - start));
                start = end + 1;
            }
            session.CheckAuthorization(session.m_pMessage->m_strAuthorization);
            break;
        }
        default: {
            net::UnitValues values;
            net::ReadConnectionReply(input, values);
            break;
        }
    }
    return 0;
}
