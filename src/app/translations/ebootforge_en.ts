<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>BatchWindow</name>
    <message>
        <source>批量转换</source>
        <translation>Batch Conversion</translation>
    </message>
    <message>
        <source>添加文件夹…</source>
        <translation>Add Folder…</translation>
    </message>
    <message>
        <source>添加文件…</source>
        <translation>Add Files…</translation>
    </message>
    <message>
        <source>包括子文件夹</source>
        <translation>Include subfolders</translation>
    </message>
    <message>
        <source>清空列表</source>
        <translation>Clear List</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>游戏标题</source>
        <translation>Game title</translation>
    </message>
    <message>
        <source>游戏ID</source>
        <translation>Game ID</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>开始转换!</source>
        <translation>Convert!</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>输出到:</source>
        <translation>Output to:</translation>
    </message>
    <message>
        <source>浏览…</source>
        <translation>Browse…</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>选择 ISO/PBP</source>
        <translation>Choose ISO/PBP</translation>
    </message>
    <message>
        <source>游戏标题:</source>
        <translation>Game title:</translation>
    </message>
    <message>
        <source>游戏ID:</source>
        <translation>Game ID:</translation>
    </message>
    <message>
        <source>自动检测</source>
        <translation>Detect</translation>
    </message>
    <message>
        <source>ISO 压缩</source>
        <translation>Compress ISO</translation>
    </message>
    <message>
        <source>压缩等级:</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>设置 ICON1.PMF</source>
        <translation>Set ICON1.PMF</translation>
    </message>
    <message>
        <source>未设置</source>
        <translation>Not set</translation>
    </message>
    <message>
        <source>移除 ICON1.PMF</source>
        <translation>Remove ICON1.PMF</translation>
    </message>
    <message>
        <source>设置 SND0.AT3</source>
        <translation>Set SND0.AT3</translation>
    </message>
    <message>
        <source>移除 SND0.AT3</source>
        <translation>Remove SND0.AT3</translation>
    </message>
    <message>
        <source>开始转换!</source>
        <translation>Convert!</translation>
    </message>
    <message>
        <source>解压 ISO!</source>
        <translation>Extract ISO!</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>Verify</translation>
    </message>
    <message>
        <source>DOCUMENT.DAT 生成器</source>
        <translation>DOCUMENT.DAT Maker</translation>
    </message>
    <message>
        <source>官方文件…</source>
        <translation>Official Parts…</translation>
    </message>
    <message>
        <source>设置图标</source>
        <translation>Set Icon</translation>
    </message>
    <message>
        <source>移除图标</source>
        <translation>Remove Icon</translation>
    </message>
    <message>
        <source>背景图(PIC1)</source>
        <translation>Background (PIC1)</translation>
    </message>
    <message>
        <source>警告画面</source>
        <translation>Warning Screen</translation>
    </message>
    <message>
        <source>光盘</source>
        <translation>Discs</translation>
    </message>
    <message>
        <source>添加光盘…</source>
        <translation>Add Discs…</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Move Up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Move Down</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>语言:</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>批量转换…</source>
        <translation>Batch Conversion…</translation>
    </message>
    <message>
        <source>LibCrypt 密钥…</source>
        <translation>LibCrypt key…</translation>
    </message>
    <message>
        <source>输出到:</source>
        <translation>Output to:</translation>
    </message>
    <message>
        <source>浏览…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>PSP 预览</source>
        <translation>PSP Preview</translation>
    </message>
    <message>
        <source>转换前的警告:</source>
        <translation>Warnings before converting:</translation>
    </message>
</context>
<context>
    <name>ManualWindow</name>
    <message>
        <source>DOCUMENT.DAT 生成器</source>
        <translation>DOCUMENT.DAT Maker</translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation>Add Files</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Move Up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Move Down</translation>
    </message>
    <message>
        <source>设置文本字体</source>
        <translation>Text Font…</translation>
    </message>
    <message>
        <source>设置文本背景色</source>
        <translation>Text Background…</translation>
    </message>
    <message>
        <source>开始生成!</source>
        <translation>Make It!</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>文本编码:</source>
        <translation>Text encoding:</translation>
    </message>
</context>
<context>
    <name>Texts</name>
    <message>
        <source>所有支持的文件</source>
        <translation>All Supported</translation>
    </message>
    <message>
        <source>光盘镜像和 CUE 文件</source>
        <translation>CD Images and Cue Sheets</translation>
    </message>
    <message>
        <source>压缩的光盘镜像</source>
        <translation>Compressed CD Images</translation>
    </message>
    <message>
        <source>多张光盘的播放列表</source>
        <translation>Playlists of Several Discs</translation>
    </message>
    <message>
        <source>PSP 可执行包</source>
        <translation>PSP Packed Bootable</translation>
    </message>
    <message>
        <source>支持的图片</source>
        <translation>Supported Pictures</translation>
    </message>
    <message>
        <source>PMF 文件</source>
        <translation>PMF Files</translation>
    </message>
    <message>
        <source>AT3 文件</source>
        <translation>AT3 Files</translation>
    </message>
    <message>
        <source>CUE 文件和一个 BIN 文件</source>
        <translation>Cue Sheet with One BIN File</translation>
    </message>
    <message>
        <source>CUE 文件和每个音轨一个 BIN 文件</source>
        <translation>Cue Sheet with One BIN File per Track</translation>
    </message>
    <message>
        <source>支持的文件</source>
        <translation>Supported Files</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>文本文件</source>
        <translation>Text Files</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>成功</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>未设置</source>
        <translation>Not set</translation>
    </message>
    <message>
        <source>已加载</source>
        <translation>Loaded</translation>
    </message>
    <message>
        <source>开始转换!</source>
        <translation>Convert!</translation>
    </message>
    <message>
        <source>应用修改!</source>
        <translation>Apply Changes!</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>这个文件只是光盘的一个音轨文件, 不能单独转换。请选择描述整张光盘的 CUE 文件:</source>
        <translation>This file is only one track of a disc and cannot be converted alone. Please choose the cue sheet that describes the whole disc:</translation>
    </message>
    <message>
        <source>警告: 光盘启动的文件 &quot;%1&quot; 不含有效的游戏代码, 使用默认代码 %2。</source>
        <translation>Warning: the file the disc boots, &quot;%1&quot;, holds no valid game code; the default code %2 is used.</translation>
    </message>
    <message>
        <source>警告: 光盘给出的游戏代码 &quot;%1&quot; 无效, 使用默认代码 %2。</source>
        <translation>Warning: the game code the disc gives, &quot;%1&quot;, is not valid; the default code %2 is used.</translation>
    </message>
    <message>
        <source>请在游戏代码框中填写正确的游戏代码。</source>
        <translation>Please enter the right game code in the Game ID box.</translation>
    </message>
    <message>
        <source>EBOOT.PBP 和 keys.bin 创建于 %1, 复制到记忆棒进行游戏!</source>
        <translation>EBOOT.PBP and keys.bin were created in %1; copy them to the Memory Stick and play!</translation>
    </message>
    <message>
        <source>EBOOT.PBP 已重新打包: %1
keys.bin 创建于 %2, 复制到记忆棒进行游戏!</source>
        <translation>EBOOT.PBP was repacked: %1
keys.bin was created in %2; copy them to the Memory Stick and play!</translation>
    </message>
    <message>
        <source>%1DOCUMENT.DAT 生成完毕!</source>
        <translation>%1DOCUMENT.DAT is made!</translation>
    </message>
    <message>
        <source>修改已经写入文件, 复制到PSP记忆棒进行游戏!</source>
        <translation>The changes were written to the file; copy it to the PSP Memory Stick and play!</translation>
    </message>
    <message>
        <source>镜像文件解压完毕!</source>
        <translation>The image was extracted!</translation>
    </message>
    <message>
        <source>无法写入文件: %1</source>
        <translation>Cannot write the file: %1</translation>
    </message>
    <message>
        <source>以下文件已存在, 要替换它们吗?
%1</source>
        <translation>These files exist; replace them?
%1</translation>
    </message>
    <message>
        <source>是否改为打开这个 CUE 文件?</source>
        <translation>Open this cue sheet instead?</translation>
    </message>
    <message>
        <source>EBOOT.PBP 将包含 %1 张光盘 (最多 5 张)</source>
        <translation>EBOOT.PBP will hold %1 disc(s) (at most 5)</translation>
    </message>
    <message>
        <source>一个 EBOOT.PBP 最多包含 5 张光盘!</source>
        <translation>An EBOOT.PBP holds at most 5 discs!</translation>
    </message>
    <message>
        <source>警告: 不压缩的块无法被基于 PCSX 的模拟器读取, 且有报告称这样的 EBOOT.PBP 在 PSP 上会卡死。</source>
        <translation>Warning: emulators built on PCSX cannot read uncompressed blocks, and such an EBOOT.PBP is reported to hang on the PSP.</translation>
    </message>
    <message>
        <source>请用 base clear 删除, 或用 base import 重新导入官方游戏的 EBOOT.PBP。</source>
        <translation>Please delete it with base clear, or import an official game&apos;s EBOOT.PBP again with base import.</translation>
    </message>
    <message>
        <source>注意: 导入的官方文件没有 KEYS.BIN, 未写入 keys.bin; PSP 需要它 (在 PSP 上运行一次官方游戏后, 自制系统会在游戏文件夹中写入 KEYS.BIN)。</source>
        <translation>Note: the imported official parts have no KEYS.BIN, so no keys.bin was written; the PSP needs it (after the official game has run once on the PSP, the custom firmware writes KEYS.BIN into the game&apos;s folder).</translation>
    </message>
    <message>
        <source>已保存官方文件:
%1 (%2)
Content ID: %3
DATA.PSP: %4 字节
KEYS.BIN: %5
%6</source>
        <translation>Official parts stored:
%1 (%2)
Content ID: %3
DATA.PSP: %4 bytes
KEYS.BIN: %5
%6</translation>
    </message>
    <message>
        <source>有</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>无</source>
        <translation>no</translation>
    </message>
    <message>
        <source>警告: DATA.PSP 的标记不是已知的 PS1 官方游戏标记 (0x0DAA06F0, 0x0DAA10F0); PSP 可能无法启动。</source>
        <translation>Warning: DATA.PSP&apos;s tag is not a known tag of official PS1 games (0x0DAA06F0, 0x0DAA10F0); the PSP may not boot it.</translation>
    </message>
    <message>
        <source>提示: 仅可在模拟器中运行; 要在 PSP 上启动, 请用“官方文件…”导入。</source>
        <translation>Hint: runs in emulators only; to boot it on a PSP, import with “Official Parts…”.</translation>
    </message>
    <message>
        <source>此 EBOOT.PBP 可在模拟器中运行; 要在 PSP 上启动, 请点击“官方文件…”, 选择一款您拥有的 PS1 官方游戏的 EBOOT.PBP (其 KEYS.BIN 在同一文件夹中)。</source>
        <translation>This EBOOT.PBP runs in emulators; to boot it on a PSP, click “Official Parts…” and choose the EBOOT.PBP of an official PS1 game you own (with its KEYS.BIN in the same folder).</translation>
    </message>
    <message>
        <source>%1 的图片大小为 %2×%3, 不是 %4×%5: PSP 会把它拉伸显示。
要缩放图片以适合 (保持比例) 吗?</source>
        <translation>The %1 picture is %2×%3, not %4×%5: the PSP shows it stretched.
Scale it to fit (keeping its shape)?</translation>
    </message>
    <message>
        <source>记住我的选择</source>
        <translation>Remember my choice</translation>
    </message>
    <message>
        <source>警告画面</source>
        <translation>Warning Screen</translation>
    </message>
    <message>
        <source>游戏</source>
        <translation>Games</translation>
    </message>
    <message>
        <source>列表中有 %1 个游戏; 每个游戏生成于以其游戏ID命名的文件夹中。</source>
        <translation>%1 game(s) in the list; each is built into a folder named after its game ID.</translation>
    </message>
    <message>
        <source>已生成</source>
        <translation>built</translation>
    </message>
    <message>
        <source>失败: %1</source>
        <translation>failed: %1</translation>
    </message>
    <message>
        <source>已跳过: 与 %1 的游戏ID相同</source>
        <translation>skipped: the same game ID as %1</translation>
    </message>
    <message>
        <source>%1 个游戏已生成, %2 个未生成。</source>
        <translation>%1 game(s) built, %2 not built.</translation>
    </message>
    <message>
        <source>第 %1 张光盘: %2</source>
        <translation>Disc %1: %2</translation>
    </message>
    <message>
        <source>警告: 第 %1 张光盘启动的文件 &quot;%2&quot; 中没有有效的游戏代码; 它以游戏的代码 %3 保存。</source>
        <translation>Warning: disc %1 boots &quot;%2&quot;, which holds no valid game code; it is stored under the game&apos;s code %3.</translation>
    </message>
    <message>
        <source>警告: 第 %1 张光盘没有游戏代码; 它以游戏的代码 %2 保存。</source>
        <translation>Warning: disc %1 gives no game code; it is stored under the game&apos;s code %2.</translation>
    </message>
    <message>
        <source>警告: 光盘没有给出游戏代码 (没有 SYSTEM.CNF); 使用默认代码 %1。</source>
        <translation>Warning: the disc gives no game code (it has no SYSTEM.CNF); the default code %1 is used.</translation>
    </message>
    <message>
        <source>警告: 这是 2048 字节扇区的 ISO 镜像, PSP 无法启动由它生成的 EBOOT.PBP (需要 2352 字节扇区的原始镜像)。</source>
        <translation>Warning: this is an ISO image of 2,048-byte sectors; the PSP cannot boot an EBOOT.PBP made from it (it needs a raw image of 2,352-byte sectors).</translation>
    </message>
    <message>
        <source>DAT: 镜像与 &quot;%1&quot; 相符</source>
        <translation>DAT: the dump matches &quot;%1&quot;</translation>
    </message>
    <message>
        <source>DAT: %1 中没有与此镜像相符的游戏</source>
        <translation>DAT: no game in %1 matches this dump</translation>
    </message>
    <message>
        <source>警告: 游戏标题中的控制字符已替换为空格。</source>
        <translation>Warning: control characters in the game title were replaced by spaces.</translation>
    </message>
    <message>
        <source>注意: 标题超过 EBOOT.PBP 能保存的 127 字节, 已截短为 &quot;%1&quot;。</source>
        <translation>Note: the title is longer than the 127 bytes a package stores; it was cut to &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>注意: 第 %1 张光盘的代码是 %2, 第 1 张是 %3: 它们可能属于不同的游戏。</source>
        <translation>Note: disc %1 has the code %2, disc 1 %3: they may be discs of different games.</translation>
    </message>
    <message>
        <source>音轨: %1 条, 来自 CUE 文件 %2</source>
        <translation>Tracks: %1, from the cue sheet %2</translation>
    </message>
    <message>
        <source>音轨: %1 条, 来自 CCD 文件 %2</source>
        <translation>Tracks: %1, from the CCD file %2</translation>
    </message>
    <message>
        <source>音轨: %1 条, 来自 CHD 文件</source>
        <translation>Tracks: %1, from the CHD file</translation>
    </message>
    <message>
        <source>音轨: 未读取 (没有 .cue 或 .ccd): 一条数据轨</source>
        <translation>Tracks: none read (no .cue or .ccd): one data track</translation>
    </message>
    <message>
        <source>已生成 (默认游戏代码)</source>
        <translation>Built (default game code)</translation>
    </message>
    <message>
        <source>光盘没有有效的游戏代码: 将使用默认代码</source>
        <translation>The disc gives no valid game code: the default code will be used</translation>
    </message>
    <message>
        <source>%1 的结构与本程序写入的不同, 必须重新打包才能放入新的图片。
是否继续?</source>
        <translation>%1 is laid out otherwise than this program writes packages: it must be repacked to take the new pictures.
Continue?</translation>
    </message>
    <message>
        <source>%2 中新的 %1 放不进原来的空间, 必须重新打包。
是否继续?</source>
        <translation>The new %1 of %2 do not fit the room of the old ones: the package must be repacked.
Continue?</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>警告: 这是 PS2 光盘, PSP 无法运行。</source>
        <translation>Warning: this is a PS2 disc; the PSP cannot play it.</translation>
    </message>
    <message>
        <source>警告: 数据轨只有 %1 个扇区, 但文件系统占 %2 个: 镜像不完整。</source>
        <translation>Warning: the data track holds %1 sectors, but its file system spans %2: the image is cut short.</translation>
    </message>
    <message>
        <source>警告: 镜像以 %1 字节的不完整扇区结尾; 可能不完整。</source>
        <translation>Warning: the image ends in a partial sector of %1 bytes; it may be cut short.</translation>
    </message>
    <message>
        <source>已替换原有的 EBOOT.PBP; 文件夹中原有的密钥文件未改动: %1</source>
        <translation>The EBOOT.PBP that was there has been replaced; the keys file already in the folder was left as it was: %1</translation>
    </message>
    <message>
        <source>%1 已存在 (无法读取其内容)。要用新生成的 EBOOT.PBP 替换它吗? 文件夹中已有的官方密钥文件会保留。</source>
        <translation>%1 exists (its contents cannot be read). Replace it with the new EBOOT.PBP? An official keys file in the folder is kept.</translation>
    </message>
    <message>
        <source>%1 已存在: 《%2》(%3)。要用新生成的 EBOOT.PBP 替换它吗? 文件夹中已有的官方密钥文件会保留。</source>
        <translation>%1 exists: &quot;%2&quot; (%3). Replace it with the new EBOOT.PBP? An official keys file in the folder is kept.</translation>
    </message>
    <message>
        <source>%1: 《%2》(%3)</source>
        <translation>%1: &quot;%2&quot; (%3)</translation>
    </message>
    <message>
        <source>以下游戏文件夹中已有 EBOOT.PBP:
%1

要替换它们吗? (选“否”则不生成这些游戏; 文件夹中已有的官方密钥文件会保留。)</source>
        <translation>These game folders already hold an EBOOT.PBP:
%1

Replace them? (No: those games are not built; an official keys file in a folder is kept.)</translation>
    </message>
    <message>
        <source>需要游戏ID: 光盘中没有, 默认ID已被 %1 使用</source>
        <translation>needs a game ID: the disc gives none and %1 has the default ID</translation>
    </message>
    <message>
        <source>(已替换原有 EBOOT.PBP, 保留了原有密钥文件)</source>
        <translation>(replaced the EBOOT.PBP there, kept the keys file there)</translation>
    </message>
    <message>
        <source>警告: LibCrypt 文件 %1: %2</source>
        <translation>Warning: the LibCrypt file %1: %2</translation>
    </message>
    <message>
        <source>警告: 光盘需要 %1 个数据块; PSP 最多读取 %2 个 (80 分钟), 只有模拟器能完整运行此 EBOOT.PBP。</source>
        <translation>Warning: the disc needs %1 blocks; the PSP reads no more than %2 (80 minutes), so only emulators will play the EBOOT.PBP to its end.</translation>
    </message>
    <message>
        <source>LibCrypt: 无 (按指定)</source>
        <translation>LibCrypt: none (as given)</translation>
    </message>
    <message>
        <source>LibCrypt: 无</source>
        <translation>LibCrypt: none</translation>
    </message>
    <message>
        <source>LibCrypt 密钥 %1, 来自 %2</source>
        <translation>LibCrypt key %1, from %2</translation>
    </message>
    <message>
        <source>LibCrypt 密钥 %1, 来自 CHD 的子码</source>
        <translation>LibCrypt key %1, from the CHD&apos;s subcode</translation>
    </message>
    <message>
        <source>LibCrypt 密钥 %1, 按指定</source>
        <translation>LibCrypt key %1, as given</translation>
    </message>
    <message>
        <source>LibCrypt 密钥 %1</source>
        <translation>LibCrypt key %1</translation>
    </message>
    <message>
        <source>密钥位 %1 的扇区对中只有一个扇区被修改</source>
        <translation>only one sector of the pair of key bit %1 is modified</translation>
    </message>
    <message>
        <source>第 9 分钟的副本给出密钥 %1, 第 3 分钟的扇区给出 %2</source>
        <translation>the copy on minute 9 gives the key %1, the sectors on minute 3 %2</translation>
    </message>
    <message>
        <source>密钥有 %1 个置位; 真实光盘的密钥有 8 个</source>
        <translation>the key sets %1 bits; the keys of real discs set 8</translation>
    </message>
    <message>
        <source>LibCrypt 扇区附近的 %2 个扇区中只有 %1 个带有自己的位置: 文件未对齐或不是子通道文件</source>
        <translation>only %1 of %2 sectors around the LibCrypt ones carry their own position: the file is misaligned or no subchannel file</translation>
    </message>
    <message>
        <source>其中列出 %1 个 LibCrypt 不使用的扇区; 已忽略</source>
        <translation>it lists %1 sectors that LibCrypt does not use; they are left out</translation>
    </message>
    <message>
        <source>供电脑模拟器使用: %1</source>
        <translation>For PC emulators: %1</translation>
    </message>
    <message>
        <source>已删除 %1: 新的 EBOOT.PBP 没有 LibCrypt 密钥, 模拟器却会使用它。</source>
        <translation>Removed %1: the new package has no LibCrypt key, and emulators would have applied it.</translation>
    </message>
    <message>
        <source>LibCrypt 密钥</source>
        <translation>LibCrypt key</translation>
    </message>
    <message>
        <source>第 %1 张光盘的 LibCrypt 密钥: 四位十六进制数字, 或 none 表示没有。
留空则从光盘旁的 .sbi、.lsd 或 .sub 文件 (或 CHD 的子码) 读取。</source>
        <translation>The LibCrypt key of disc %1: four hex digits, or none for no key.
Leave it empty to read it from the .sbi, .lsd or .sub beside the disc (or a CHD&apos;s subcode).</translation>
    </message>
    <message>
        <source>&quot;%1&quot; 不是 LibCrypt 密钥: 请输入四位十六进制数字 (例如 A5C3), 或 none。</source>
        <translation>&quot;%1&quot; is no LibCrypt key: type four hex digits (such as A5C3), or none.</translation>
    </message>
    <message>
        <source>模拟器: 标题 [代码].pbp</source>
        <translation>Emulators: Title [CODE].pbp</translation>
    </message>
    <message>
        <source>已生成 %1</source>
        <translation>Created %1</translation>
    </message>
    <message>
        <source>%1: %2x%3 像素, 已缩放为 %4x%5 (PSP 屏幕的宽度)</source>
        <translation>%1: %2x%3 pixels, scaled to %4x%5 (the width of the PSP&apos;s screen)</translation>
    </message>
    <message>
        <source>由字节顺序标记判断</source>
        <translation>by its byte-order mark</translation>
    </message>
    <message>
        <source>有效的 UTF-8</source>
        <translation>valid UTF-8</translation>
    </message>
    <message>
        <source>自动检测</source>
        <translation>detected</translation>
    </message>
    <message>
        <source>按指定</source>
        <translation>as given</translation>
    </message>
    <message>
        <source>%1: 按 %2 读取 (%3)</source>
        <translation>%1: read as %2 (%3)</translation>
    </message>
    <message>
        <source>按文件自动检测</source>
        <translation>Detect for each file</translation>
    </message>
    <message>
        <source>PSP: 代码/EBOOT.PBP</source>
        <translation>PSP: CODE/EBOOT.PBP</translation>
    </message>
    <message>
        <source>第 1 页, 共 %3 页: %1x%2 像素</source>
        <translation>page 1 of %3: %1x%2 pixels</translation>
    </message>
    <message>
        <source>%1x%2 像素</source>
        <translation>%1x%2 pixels</translation>
    </message>
    <message>
        <source>密钥位 %1 的每个扇区对中都只有一个扇区被修改</source>
        <translation>only one sector of each pair of key bits %1 is modified</translation>
    </message>
    <message>
        <source>此次有 %1 个块未压缩保存。</source>
        <translation>This build stored %1 blocks uncompressed.</translation>
    </message>
    <message>
        <source>正在读取光盘…</source>
        <translation>Reading the discs…</translation>
    </message>
    <message>
        <source>%1 条警告, 见“光盘”页</source>
        <translation>%1 warning(s), see the “Discs” tab</translation>
    </message>
    <message>
        <source>无法转换: %1</source>
        <translation>cannot be converted: %1</translation>
    </message>
    <message>
        <source>游戏ID: %1 (取自主窗口)
写入: %2</source>
        <translation>Game ID: %1 (from the main window)
Written to: %2</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>已取消: 没有写入任何文件。</source>
        <translation>Cancelled: no file was written.</translation>
    </message>
    <message>
        <source>已取消: 原来的 %1 保持不变, 没有写入其他文件。</source>
        <translation>Cancelled: the earlier %1 is unchanged; no other file was written.</translation>
    </message>
    <message>
        <source>LibCrypt: 已损坏 (%1 不含密钥)</source>
        <translation>LibCrypt: damaged (%1 holds no key)</translation>
    </message>
    <message>
        <source>注意: EBOOT.PBP 的索引缺少光盘之后的静音尾部; 光盘本身完整, 已写出。</source>
        <translation>Note: the package&apos;s index lacks the silent tail after the disc; the disc itself is whole and was written.</translation>
    </message>
    <message>
        <source>警告: EBOOT.PBP 的 LibCrypt 密钥字不含密钥 (已损坏): 未写出 .sbi, 光盘将不带保护运行。</source>
        <translation>Warning: the package&apos;s LibCrypt word holds no key (it is damaged): no .sbi was written, and the disc plays unprotected.</translation>
    </message>
    <message>
        <source>%1 的一次修改被中断了。
现在修复它吗? (没有写完的修改会被撤销)</source>
        <translation>An update of %1 was cut off.
Repair it now? (An update not fully written is undone.)</translation>
    </message>
</context>
<context>
    <name>VerificationText</name>
    <message>
        <source>同步字节错误</source>
        <translation>wrong sync bytes</translation>
    </message>
    <message>
        <source>扇区地址错误</source>
        <translation>wrong sector address</translation>
    </message>
    <message>
        <source>扇区模式错误</source>
        <translation>wrong sector mode</translation>
    </message>
    <message>
        <source>EDC 错误</source>
        <translation>wrong EDC</translation>
    </message>
    <message>
        <source>ECC 错误</source>
        <translation>wrong ECC</translation>
    </message>
    <message>
        <source>光盘 %1: </source>
        <translation>Disc %1: </translation>
    </message>
    <message>
        <source>数据块 %1 已损坏 (与校验和不符)</source>
        <translation>block %1 is damaged (its checksum does not match)</translation>
    </message>
    <message>
        <source>数据块 %1 无法解压</source>
        <translation>block %1 does not inflate</translation>
    </message>
    <message>
        <source>扇区 %1: </source>
        <translation>sector %1: </translation>
    </message>
    <message>
        <source>扇区 %1-%2: </source>
        <translation>sectors %1-%2: </translation>
    </message>
    <message>
        <source>音轨 %1: %2 字节, CRC32 %3, SHA-1 %4</source>
        <translation>Track %1: %2 bytes, CRC32 %3, SHA-1 %4</translation>
    </message>
    <message>
        <source>校验通过: %1 个数据块全部完好, 数据扇区全部正确。</source>
        <translation>Verified: all %1 blocks are sound and every data sector is right.</translation>
    </message>
    <message>
        <source>发现 %1 个问题:
</source>
        <translation>%1 problem(s) found:
</translation>
    </message>
    <message>
        <source>
……还有 %1 个</source>
        <translation>
… and %1 more</translation>
    </message>
    <message>
        <source>
(此 EBOOT.PBP 未记录数据块校验和, 只检查了能否解压。)</source>
        <translation>
(This EBOOT.PBP records no block checksums; the blocks were only checked to inflate.)</translation>
    </message>
    <message>
        <source>TOC 记录的首音轨与其列出的不符</source>
        <translation>the TOC names another first track than it lists</translation>
    </message>
    <message>
        <source>TOC 记录的末音轨与其列出的不符</source>
        <translation>the TOC names another last track than it lists</translation>
    </message>
    <message>
        <source>TOC 列出的音轨顺序错乱或超出光盘</source>
        <translation>the TOC lists tracks out of order or outside the disc</translation>
    </message>
    <message>
        <source>TOC 的导出区位于所存数据块之后</source>
        <translation>the TOC&apos;s lead-out lies past the stored blocks</translation>
    </message>
    <message>
        <source>数据块 %1 的索引项已损坏</source>
        <translation>block %1: its index entry is damaged</translation>
    </message>
    <message>
        <source>数据轨只有 %1 个扇区, 但其文件系统有 %2 个扇区: 映像在打包前已被截断</source>
        <translation>the data track holds %1 sectors, its file system spans %2: the image was cut short before it was packed</translation>
    </message>
    <message>
        <source>EBOOT.PBP 旁的 %1 无法读取</source>
        <translation>%1 beside the EBOOT.PBP cannot be read</translation>
    </message>
    <message>
        <source>EBOOT.PBP 旁的 %1 给出的 LibCrypt 密钥与 EBOOT.PBP 中的不同: %2, EBOOT.PBP 中为 %3</source>
        <translation>%1 beside the EBOOT.PBP gives another LibCrypt key than the EBOOT.PBP: %2, the EBOOT.PBP %3</translation>
    </message>
    <message>
        <source>EBOOT.PBP 旁缺少 %1</source>
        <translation>%1 is missing beside the package</translation>
    </message>
    <message>
        <source>索引存有 %1 个数据块, 但 TOC 记录的 %2 个扇区只需 %3 个</source>
        <translation>the index holds %1 blocks, but the %2 sectors the TOC counts fill %3</translation>
    </message>
    <message>
        <source>索引只存有 TOC 所需 %2 个数据块中的 %1 个: 光盘 %3 个扇区之后的静音尾部缺失</source>
        <translation>the index holds %1 of the %2 blocks the TOC counts: the silent tail after the disc&apos;s %3 sectors is missing</translation>
    </message>
    <message>
        <source>索引只存有 TOC 所需 %2 个数据块中的 %1 个: 光盘的扇区 %3-%4 缺失</source>
        <translation>the index holds %1 of the %2 blocks the TOC counts: sectors %3-%4 of the disc are missing</translation>
    </message>
    <message>
        <source>头部的 LibCrypt 字 %1 不含密钥: 已损坏</source>
        <translation>the header&apos;s LibCrypt word %1 holds no key: it is damaged</translation>
    </message>
    <message>
        <source>EBOOT.PBP 含 LibCrypt 密钥 %1, 但旁边没有 %2: 电脑模拟器将不带保护运行游戏</source>
        <translation>the package has the LibCrypt key %1, but no %2 lies beside it: PC emulators would run the game unprotected</translation>
    </message>
</context>
<context>
    <name>ebf::MainWindow</name>
    <message>
        <source>自动</source>
        <translation>Automatic</translation>
    </message>
</context>
</TS>
