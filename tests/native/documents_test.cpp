// The two directory-server documents, to the byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "app/switcher.h"

namespace {

// Views the block's bytes as a string, embedded NULs included.
std::string Bytes(const ByteBlock& b) {
    return std::string(reinterpret_cast<const char*>(b.data), b.size);
}

// Counts non-overlapping occurrences, since each search resumes after the previous match:
// "\r\n\r\n" holds two "\r\n".
size_t Count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size())) ++n;
    return n;
}

// Returns the text after the first open up to the next close after it, such as the address inside
// a server line's host attribute.
std::string Between(const std::string& s, const std::string& open, const std::string& close) {
    size_t a = s.find(open);
    size_t b = s.find(close, a + open.size());
    return s.substr(a + open.size(), b - a - open.size());
}

TEST(Documents, LiveLayout) {
    const std::string d = Bytes(LiveServerDocument);
    // The hosts are read back from the document itself, so the test fixes the layout and not the
    // addresses. The first server line is indented with spaces and the others with two tabs.
    std::string hosts = Between(d, "<server1 host=\"", "\"");
    std::string expected =
        "<!-- dir server ip ,port   -->\r\n<Server>\r\n"
        "    <DirServer count=\"5\" SuccessfulServerID=\"1\" SuccessfulPort=\"5223\">\r\n"
        "        <server1 host=\"" +
        hosts + "\" />\r\n";
    size_t hostLengths = hosts.size();
    for (int n = 2; n <= 5; ++n) {
        std::string open = "<server" + std::to_string(n) + " host=\"";
        std::string address = Between(d, open, "\"");
        hostLengths += address.size();
        expected += "\t\t" + open + address + "\" />\r\n";
    }
    expected +=
        "        <portlist count=\"2\" port1=\"5223\" port2=\"8000\">0</portlist>\r\n"
        "    </DirServer>\r\n</Server>\r\n\r\n";
    EXPECT_EQ(d, expected);
    // 334 is the byte count of everything except the five host addresses.
    EXPECT_EQ(d.size(), 334 + hostLengths);
    EXPECT_EQ(Count(d, "\r\n"), 12u);
    // Two tabs on each of the four lines for servers 2 to 5.
    EXPECT_EQ(Count(d, "\t"), 8u);
    EXPECT_EQ(d.substr(d.size() - 4), "\r\n\r\n");
}

TEST(Documents, TestLayout) {
    const std::string d = Bytes(TestServerDocument);
    std::string host = Between(d, "<server1 host=\"", "\"");
    EXPECT_EQ(d,
              "<!-- dir server ip ,port --><Server>\r\n"
              "<DirServer count=\"1\" SuccessfulServerID=\"1\" SuccessfulPort=\"5223\">\r\n"
              "<server1 host=\"" +
                  host +
                  "\" />\r\n"
                  "<portlist count=\"1\" port1=\"5223\">0</portlist>\r\n"
                  "</DirServer>\r\n</Server>");
    // 197 bytes besides the host, and unlike the live document there is no trailing line break.
    EXPECT_EQ(d.size(), 197 + host.size());
    EXPECT_EQ(Count(d, "\r\n"), 5u);
    EXPECT_EQ(Count(d, "\t"), 0u);
    EXPECT_EQ(d.back(), '>');
    // The test document must name a different server1 host than the live one.
    EXPECT_NE(host, Between(Bytes(LiveServerDocument), "<server1 host=\"", "\""));
}

TEST(Documents, PlainAsciiWithCrLfOnly) {
    for (const ByteBlock* block : {&LiveServerDocument, &TestServerDocument}) {
        const std::string d = Bytes(*block);
        EXPECT_EQ(d.compare(0, 4, "<!--"), 0);
        for (size_t i = 0; i < d.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(d[i]);
            EXPECT_TRUE((c >= 0x20 && c <= 0x7E) || c == '\t' || c == '\r' || c == '\n') << i;
            // A carriage return must start a CRLF pair and must not follow a blank. A lone line
            // feed is refused below.
            if (c == '\r') {
                EXPECT_EQ(d[i + 1], '\n');
                EXPECT_TRUE(d[i - 1] != ' ' && d[i - 1] != '\t') << "blank at line end";
            }
            if (c == '\n') {
                EXPECT_EQ(d[i - 1], '\r');
            }
        }
    }
}

// The end-to-end tests compare what the program writes against the copies beside the build.
TEST(Documents, CopiesForTheTestsHoldTheProgramsBytes) {
    for (const auto& [name, block] : {std::pair{"live", &LiveServerDocument}, std::pair{"test", &TestServerDocument}}) {
        // Reads live_dirserver.xml and test_dirserver.xml from DIRSWITCH_DOCUMENT_DIR. A missing
        // file ends the test.
        std::ifstream file(std::string(DIRSWITCH_DOCUMENT_DIR) + "/" + name + "_dirserver.xml", std::ios::binary);
        ASSERT_TRUE(file) << name;
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), Bytes(*block)) << name;
    }
}

}  // namespace
