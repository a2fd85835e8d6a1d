#include "Core/Export/VEConvertManager.h"

std::shared_ptr<VEConvertManager> VEConvertManager::deafultManager()
{
    static const auto manager = std::make_shared<VEConvertManager>();
    return manager;
}

std::shared_ptr<VEConvertManager> VEConvertManager::defaultManager()
{
    static const auto manager = std::make_shared<VEConvertManager>();
    return manager;
}

QStringList VEConvertManager::supportVideoExtensions() const
{
    // The extensions of the container table: MP4, MOV, M4V, MKV, WMV, AVI, FLV,
    // F4V, TS, MPEG-2, MPEG-2 H263, Apple ProRes, 3GP, VOB, SWF, MPG, MTS.
    QStringList list{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"), QStringLiteral("mkv"),
                     QStringLiteral("wmv"), QStringLiteral("avi"), QStringLiteral("flv"), QStringLiteral("f4v"),
                     QStringLiteral("ts"),  QStringLiteral("mpeg"), QStringLiteral("avi"), QStringLiteral("mov"),
                     QStringLiteral("3gp"), QStringLiteral("vob"), QStringLiteral("swf"), QStringLiteral("mpg"),
                     QStringLiteral("mts")};
    for (const char* extra : {"rm", "mkv"})
        if (!list.contains(QLatin1String(extra)))
            list << QLatin1String(extra);
    list << QStringLiteral("rmvb") << QStringLiteral("webm") << QStringLiteral("asf") << QStringLiteral("dat");
    return list;
}

QStringList VEConvertManager::supportAudioExtensions() const
{
    return {QStringLiteral("mp3"), QStringLiteral("wma"), QStringLiteral("flac"), QStringLiteral("aac"),
            QStringLiteral("m4a"), QStringLiteral("ogg"), QStringLiteral("mp2"),  QStringLiteral("wav"),
            QStringLiteral("amr"), QStringLiteral("au"),  QStringLiteral("m4b"),  QStringLiteral("aiff"),
            QStringLiteral("wv"),  QStringLiteral("caf")};
}

QStringList VEConvertManager::imageFormat() const
{
    return {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif")};
}
