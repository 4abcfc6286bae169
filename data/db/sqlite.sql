-- Production database of the Vextron suite, SQLite form. The build makes the
-- ready database DB/ac_vexdesk.db from this file and ac_vexdesk.sql;
-- postgresql.sql holds the same tables for a server. Keep the two in step:
-- same tables, same columns in the same order, same kinds and sizes.
--
-- Kinds: INTEGER, VARCHAR(n) (text of n characters), TEXT (memo),
-- DATETIME (text "yyyy-MM-dd HH:mm:ss.zzz", local time), BOOLEAN.

-- One row per programming cycle and channel.
CREATE TABLE ProgStatus (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    ZENO VARCHAR(30),
    Status VARCHAR(50),
    System_Status INTEGER,
    System_Error INTEGER,
    Error_Message TEXT,
    System_Message TEXT,
    Current_Line VARCHAR(255),
    Update_date DATETIME,
    Script_Name VARCHAR(50),
    Batch_id VARCHAR(50),
    Barcode VARCHAR(255),
    Barcode1 VARCHAR(255),
    Barcode2 VARCHAR(255),
    Barcode3 VARCHAR(255),
    AutoProgram1 VARCHAR(100),
    AutoProgram2 VARCHAR(100),
    AutoProgram3 VARCHAR(100),
    RunTarget VARCHAR(100),
    Flash_CRC VARCHAR(50),
    EEPROM_CRC VARCHAR(50),
    MUXChannel INTEGER,
    Error_Command INTEGER
);
CREATE INDEX ProgStatus_ZENO ON ProgStatus (ZENO);
CREATE INDEX ProgStatus_Status ON ProgStatus (Status);
-- Identifying values that the uniqueness check looks up every cycle.
CREATE INDEX ProgStatus_Barcode ON ProgStatus (Barcode);
CREATE INDEX ProgStatus_Barcode1 ON ProgStatus (Barcode1);
CREATE INDEX ProgStatus_Barcode2 ON ProgStatus (Barcode2);
CREATE INDEX ProgStatus_Barcode3 ON ProgStatus (Barcode3);

-- Programmer diagnostics of a cycle; Id is the cycle record's.
CREATE TABLE ProgInfo (
    Id INTEGER PRIMARY KEY,
    Firmware VARCHAR(50),
    Script_Time DATETIME,
    Serial INTEGER,
    Update_date DATETIME,
    Diagnostic_info VARCHAR(255),
    Error_Prog_retry INTEGER,
    Error_Flash_retry INTEGER,
    Error_Eeprom_retry INTEGER,
    V_Target_Sense_On VARCHAR(20),
    V_Target_Sense_Off VARCHAR(20),
    Target_Voltage VARCHAR(20),
    Target_Current VARCHAR(20),
    PageLockBytes_PreErase VARCHAR(255),
    PageLockBytes_PostErase VARCHAR(255),
    PageLockBytes_PostLock VARCHAR(255),
    Signature VARCHAR(20),
    Read_Diagnostics VARCHAR(255),
    Read_Diagnostics_Memo TEXT,
    Auto_Prog_Retry_1 INTEGER,
    Auto_Flash_Retry_1 INTEGER,
    Auto_Eeprom_Retry_1 INTEGER,
    Supply_Current_1 INTEGER,
    Total_Time_1 INTEGER,
    Flash_Time_1 INTEGER,
    W_Flash_Time_1 INTEGER,
    Eeprom_Time_1 INTEGER,
    W_Eeprom_Time_1 INTEGER,
    Auto_Prog_Retry_2 INTEGER,
    Auto_Flash_Retry_2 INTEGER,
    Auto_Eeprom_Retry_2 INTEGER,
    Supply_Current_2 INTEGER,
    Total_Time_2 INTEGER,
    Flash_Time_2 INTEGER,
    W_Flash_Time_2 INTEGER,
    Eeprom_Time_2 INTEGER,
    W_Eeprom_Time_2 INTEGER,
    NIMB_Flash_Retry INTEGER,
    NIMB_Eeprom_Retry INTEGER,
    Pre_Current_1 VARCHAR(20),
    Pre_Current_2 VARCHAR(20),
    Project_Name VARCHAR(100),
    -- The script builder's default field for the calibration byte read from a target.
    Calibration_Byte INTEGER
);
CREATE INDEX ProgInfo_Serial ON ProgInfo (Serial);

-- Test-section results of a cycle (schema version 13).
CREATE TABLE VXTestResults (
    ID INTEGER NOT NULL,
    TestName VARCHAR(100) NOT NULL,
    TestNumber INTEGER,
    Retries INTEGER,
    Start_date DATETIME,
    End_date DATETIME,
    Result VARCHAR(10),
    ValueDescription VARCHAR(255),
    ValueEntered VARCHAR(255),
    Comments VARCHAR(255),
    PRIMARY KEY (ID, TestName)
);

-- Z-Wave NVR contents and calibration results of a cycle (schema version 14).
CREATE TABLE Sigma (
    id INTEGER PRIMARY KEY,
    NVR1_Summary TEXT,
    NVR1_REV VARCHAR(50),
    NVR1_PINS VARCHAR(50),
    NVR1_NVMT VARCHAR(50),
    NVR1_NVMS VARCHAR(50),
    NVR1_NVMP VARCHAR(50),
    NVR1_NVMCS VARCHAR(50),
    NVR1_VID VARCHAR(50),
    NVR1_PID VARCHAR(50),
    NVR1_SAWC VARCHAR(50),
    NVR1_SAWB VARCHAR(50),
    NVR1_CCAL INTEGER,
    NVR1_TXCAL1 INTEGER,
    NVR1_TXCAL2 INTEGER,
    NVR1_UUID VARCHAR(50),
    NVR1_HVER VARCHAR(50),
    NVR1_CRC16 VARCHAR(50),
    NVR1_CRC16_STATUS VARCHAR(50),
    NVR2_Summary TEXT,
    NVR2_REV VARCHAR(50),
    NVR2_PINS VARCHAR(50),
    NVR2_NVMT VARCHAR(50),
    NVR2_NVMS VARCHAR(50),
    NVR2_NVMP VARCHAR(50),
    NVR2_NVMCS VARCHAR(50),
    NVR2_VID VARCHAR(50),
    NVR2_PID VARCHAR(50),
    NVR2_SAWC VARCHAR(50),
    NVR2_SAWB VARCHAR(50),
    NVR2_CCAL INTEGER,
    NVR2_TXCAL1 INTEGER,
    NVR2_TXCAL2 INTEGER,
    NVR2_UUID VARCHAR(50),
    NVR2_HVER VARCHAR(50),
    NVR2_CRC16 VARCHAR(50),
    NVR2_CRC16_STATUS VARCHAR(50),
    TX_CALIBRATION1 VARCHAR(50),
    TX_CALIBRATION2 VARCHAR(50),
    TX_CALIBRATION1_STATUS VARCHAR(50),
    TX_CALIBRATION2_STATUS VARCHAR(50),
    XTAL_CALIBRATION1 VARCHAR(50),
    XTAL_CALIBRATION2 VARCHAR(50),
    XTAL_CALIBRATION1_STATUS VARCHAR(50),
    XTAL_CALIBRATION2_STATUS VARCHAR(50),
    CALCULATED_TXCAL1 VARCHAR(50),
    CALCULATED_TXCAL2 VARCHAR(50),
    CALCULATED_CCAL VARCHAR(50),
    FLASH1_CRC32 VARCHAR(20),
    FLASH2_CRC32 VARCHAR(20),
    PRIVATE_KEY VARCHAR(64), -- S2 private key: restrict who may read this table
    PUBLIC_KEY VARCHAR(64),
    DSK VARCHAR(47)
);

-- The incremental-value repository when it is kept in the database.
CREATE TABLE Repository (
    IncNumber INTEGER PRIMARY KEY,
    Description VARCHAR(255),
    CurrentValue VARCHAR(30),
    Increment INTEGER, -- the signed 64-bit reading of the unsigned increment
    Min VARCHAR(30),
    Max VARCHAR(30),
    Format VARCHAR(100),
    IncrementOnSuccess BOOLEAN
);

-- Pre-generated MAC addresses; ID is the cycle that took one, null while free.
CREATE TABLE MACADDRESS (
    ID INTEGER,
    MAC_Address VARCHAR(30) NOT NULL UNIQUE,
    Label VARCHAR(50),
    Pass VARCHAR(255),
    Product_ID VARCHAR(50),
    Generation_date DATETIME,
    Update_date DATETIME
);
CREATE INDEX MACADDRESS_ID ON MACADDRESS (ID);

-- Schema versions; the version in force is the largest VersionID.
CREATE TABLE Version (
    VersionID INTEGER PRIMARY KEY,
    Description VARCHAR(255),
    Update_date DATETIME
);

-- The projects stored in each programmer, per machine name.
CREATE TABLE projects (
    ZENO VARCHAR(30),
    Project_Name VARCHAR(100),
    Start_Address INTEGER,
    Build_Date DATETIME,
    Update_Date DATETIME
);
CREATE INDEX projects_ZENO ON projects (ZENO);
