#pragma once
// One loaded animation file: its definitions, main timeline and atlas texture. Each
// playing copy is a frame sequence made by createFrameSequence.
#include "stage/base/Ref.h"
#include "swf_support/SWFInterfaces.h"

#include <map>
#include <string>

namespace stage {

class SWFFrameSequence;
class SWFSpriteEntry;
class Texture2D;

class SWFPlayer : public Ref, public SWFIControl {
public:
    // Null when the file is missing, malformed or its texture does not load.
    static SWFPlayer* createWithFile(const std::string& path);
    ~SWFPlayer() override;

    virtual Texture2D* getTexture() { return m_pTexture; }
    virtual void setTexture(Texture2D* texture);
    virtual void setHeader(SWFSpriteEntry* header);
    Size getTextureSize() override;
    const char* getHashString(int offset) override;
    SWFDefineEntry* getHashDefine(int id) override;
    virtual int getFrameRate() { return m_nFrameRate; }
    // A new autoreleased sequence with its first frame applied.
    virtual SWFFrameSequence* createFrameSequence();
    // Parses a whole file. False, with a log line and nothing built, on content that
    // is not a well-formed animation; textureName gets the atlas' name.
    virtual bool buildEntrys(const uint8_t* data, size_t length, std::string& textureName);
    virtual bool initWithFile(const std::string& path);

    int getStageWidth() const { return m_nStageWidth; }
    int getStageHeight() const { return m_nStageHeight; }
    const std::map<int, SWFDefineEntry*>& getDefines() const { return m_defines; }
    SWFSpriteEntry* getHeader() const { return m_pHeader; }

private:
    bool parseSections(const uint8_t* data, size_t length, std::string& textureName);
    void clearEntries();

    int m_nFrameRate = 0;
    int m_nStageWidth = 0;
    int m_nStageHeight = 0;
    // The string table while loading: from its start to the end of the file.
    const char* m_pStrings = nullptr;
    size_t m_uStringsLength = 0;
    std::map<int, SWFDefineEntry*> m_defines; // retained
    SWFSpriteEntry* m_pHeader = nullptr;
    Texture2D* m_pTexture = nullptr;
};

} // namespace stage
