// Test bench: an emulated unit on a fast clock with a ROM socket, the ROM
// writer's board on it, and the socket requests as readable traces.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "hq/EmulatedUnit.h"
#include "hq/RomSocket.h"
#include "hq/RomWriterBoard.h"
#include "hq/TestFolder.h"

namespace romtest {

namespace fs = std::filesystem;

struct Bench {
    explicit Bench(std::size_t romSize = 0x2000, hq::EmulatedUnitOptions options = {})
        : unit(std::make_shared<hq::EmulatedUnit>(std::move(options))),
          socket(std::make_shared<hq::RomSocket>(romSize)),
          board(unit) {
        unit->SetExtension(socket);
    }

    long long NowMs() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(unit->Clock().Now()).count();
    }

    // The socket and FPGA requests since the log was cleared, as
    // "NAME value[/index] @ms" with times relative to `origin`; IN requests
    // show their answer as "NAME? value -> answer".
    std::vector<std::string> Trace(long long origin = 0) const {
        std::vector<std::string> out;
        for (const auto& r : unit->ClassRequests()) {
            const char* name = nullptr;
            switch (r.request) {
                case UNIT_REQ_ROM_WRITE: name = "WRITE"; break;
                case UNIT_REQ_ROM_READ: name = "READ"; break;
                case UNIT_REQ_ROM_ERASE: name = "ERASE"; break;
                case UNIT_REQ_FPGA: name = "FPGA"; break;
                case UNIT_REQ_SET_VCC: name = "VCC"; break;
                case UNIT_REQ_SET_VPP: name = "VPP"; break;
                case UNIT_REQ_ROM_WRITE2: name = "WRITE2"; break;
                case UNIT_REQ_ROM_SELECT: name = "SELECT"; break;
                default: continue;
            }
            std::string text = name;
            if (r.dataIn) text += "?";
            text += " " + std::to_string(r.value);
            if ((r.request == UNIT_REQ_ROM_SELECT && r.value != 0) || r.request == UNIT_REQ_FPGA)
                text += "/" + std::to_string(r.index);
            if (r.dataIn) text += " -> " + (r.data.empty() ? std::string("-") : std::to_string(r.data[0]));
            long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(r.time).count() - origin;
            text += " @" + std::to_string(ms);
            out.push_back(text);
        }
        return out;
    }

    // The socket is switched off and released, and nothing is left open.
    void ExpectIdle() const {
        EXPECT_EQ(socket->Vcc(), 0);
        EXPECT_EQ(socket->Vpp(), 0);
        EXPECT_FALSE(socket->Selected());
        EXPECT_EQ(unit->OpenDeviceCount(), 0);
        EXPECT_EQ(unit->OpenPipeCount(), 0);
    }

    std::shared_ptr<hq::EmulatedUnit> unit;
    std::shared_ptr<hq::RomSocket> socket;
    CRomWriterBoard board;
};

}  // namespace romtest
