-- The empty database of a new installation. Created once by the installer
-- step (zqb-initdb); the program itself adds to an older file only the tables
-- added after the first release (see below) and the indexes it lacks.
-- Number and integer columns default to 0 and text columns to '' because the
-- program inserts rows without naming them and later adds to the stored value.
-- IDs are AUTOINCREMENT so a deleted row's ID is never handed out again: the
-- journal points at source rows by (table, ID).

PRAGMA foreign_keys = OFF;
BEGIN;

CREATE TABLE SBase (
  ID    INTEGER PRIMARY KEY,
  theBT TEXT NOT NULL DEFAULT '',
  theB  TEXT NOT NULL DEFAULT ''
);

CREATE TABLE SAType (
  theName TEXT NOT NULL DEFAULT ''
);

CREATE TABLE SBook (
  ID      INTEGER PRIMARY KEY AUTOINCREMENT,
  BName   TEXT NOT NULL DEFAULT '',
  BPass   TEXT NOT NULL DEFAULT '',
  BDate   TEXT NOT NULL DEFAULT '',
  Remark  TEXT NOT NULL DEFAULT '',
  thePX   INTEGER NOT NULL DEFAULT 0,
  theJZPX INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE SMRB (
  BName TEXT NOT NULL DEFAULT ''
);

CREATE TABLE SZTable (
  ID      INTEGER PRIMARY KEY AUTOINCREMENT,
  theDate TEXT NOT NULL DEFAULT '',
  theSM   REAL NOT NULL DEFAULT 0,
  theSC   INTEGER NOT NULL DEFAULT 0,
  theZM   REAL NOT NULL DEFAULT 0,
  theZC   INTEGER NOT NULL DEFAULT 0,
  theJY   REAL NOT NULL DEFAULT 0,
  theBC   REAL NOT NULL DEFAULT 0
);

CREATE TABLE SMRX (
  BName   TEXT NOT NULL DEFAULT '',
  BPassKG INTEGER NOT NULL DEFAULT 0,
  BPass   TEXT NOT NULL DEFAULT '',
  FName   TEXT NOT NULL DEFAULT '',
  AName   TEXT NOT NULL DEFAULT '',
  IName   TEXT NOT NULL DEFAULT '',
  OName   TEXT NOT NULL DEFAULT '',
  TName   TEXT NOT NULL DEFAULT '',
  PName   TEXT NOT NULL DEFAULT '',
  D_I     INTEGER NOT NULL DEFAULT 0,
  D_O     INTEGER NOT NULL DEFAULT 0,
  D_C     INTEGER NOT NULL DEFAULT 0,
  D_B     INTEGER NOT NULL DEFAULT 0,
  D_D     INTEGER NOT NULL DEFAULT 0,
  D_T     INTEGER NOT NULL DEFAULT 0,
  TX_M    INTEGER NOT NULL DEFAULT 0,
  TX_T    INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE SFamily (
  ID      INTEGER PRIMARY KEY AUTOINCREMENT,
  FName   TEXT NOT NULL DEFAULT '',
  BName   TEXT NOT NULL DEFAULT '',
  thePY   TEXT NOT NULL DEFAULT '',
  theGX   TEXT NOT NULL DEFAULT '',
  BirDate TEXT NOT NULL DEFAULT '',
  Remark  TEXT NOT NULL DEFAULT ''
);

CREATE TABLE SAccount (
  ID       INTEGER PRIMARY KEY AUTOINCREMENT,
  AName    TEXT NOT NULL DEFAULT '',
  BName    TEXT NOT NULL DEFAULT '',
  thePY    TEXT NOT NULL DEFAULT '',
  theState TEXT NOT NULL DEFAULT '',
  theCount INTEGER NOT NULL DEFAULT 0,
  Remark   TEXT NOT NULL DEFAULT '',
  AMoney   REAL NOT NULL DEFAULT 0,
  theType  TEXT NOT NULL DEFAULT '',
  FName    TEXT NOT NULL DEFAULT ''
);

CREATE TABLE InD (
  ID       INTEGER PRIMARY KEY AUTOINCREMENT,
  IName    TEXT NOT NULL DEFAULT '',
  thePY    TEXT NOT NULL DEFAULT '',
  BName    TEXT NOT NULL DEFAULT '',
  Remark   TEXT NOT NULL DEFAULT '',
  theState TEXT NOT NULL DEFAULT '',
  theCount INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE OutD (
  ID       INTEGER PRIMARY KEY AUTOINCREMENT,
  OName    TEXT NOT NULL DEFAULT '',
  thePY    TEXT NOT NULL DEFAULT '',
  BName    TEXT NOT NULL DEFAULT '',
  Remark   TEXT NOT NULL DEFAULT '',
  theState TEXT NOT NULL DEFAULT '',
  theCount INTEGER NOT NULL DEFAULT 0,
  theMC    REAL NOT NULL DEFAULT 0
);

CREATE TABLE TD (
  ID       INTEGER PRIMARY KEY AUTOINCREMENT,
  TName    TEXT NOT NULL DEFAULT '',
  thePY    TEXT NOT NULL DEFAULT '',
  BName    TEXT NOT NULL DEFAULT '',
  Remark   TEXT NOT NULL DEFAULT '',
  theState TEXT NOT NULL DEFAULT '',
  theCount INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE PD (
  ID       INTEGER PRIMARY KEY AUTOINCREMENT,
  PName    TEXT NOT NULL DEFAULT '',
  thePY    TEXT NOT NULL DEFAULT '',
  BName    TEXT NOT NULL DEFAULT '',
  Remark   TEXT NOT NULL DEFAULT '',
  theState TEXT NOT NULL DEFAULT '',
  theCount INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE InTable (
  ID     INTEGER PRIMARY KEY AUTOINCREMENT,
  BName  TEXT NOT NULL DEFAULT '',
  IDate  TEXT NOT NULL DEFAULT '',
  IName  TEXT NOT NULL DEFAULT '',
  IMoney REAL NOT NULL DEFAULT 0,
  AName  TEXT NOT NULL DEFAULT '',
  FName  TEXT NOT NULL DEFAULT '',
  Remark TEXT NOT NULL DEFAULT ''
);

CREATE TABLE OutTable (
  ID     INTEGER PRIMARY KEY AUTOINCREMENT,
  BName  TEXT NOT NULL DEFAULT '',
  ODate  TEXT NOT NULL DEFAULT '',
  OName  TEXT NOT NULL DEFAULT '',
  OMoney REAL NOT NULL DEFAULT 0,
  AName  TEXT NOT NULL DEFAULT '',
  FName  TEXT NOT NULL DEFAULT '',
  Remark TEXT NOT NULL DEFAULT ''
);

CREATE TABLE ChangeT (
  ID     INTEGER PRIMARY KEY AUTOINCREMENT,
  BName  TEXT NOT NULL DEFAULT '',
  OldN   TEXT NOT NULL DEFAULT '',
  NewN   TEXT NOT NULL DEFAULT '',
  CMoney REAL NOT NULL DEFAULT 0,
  CDate  TEXT NOT NULL DEFAULT '',
  FName  TEXT NOT NULL DEFAULT '',
  Remark TEXT NOT NULL DEFAULT ''
);

CREATE TABLE Borrow (
  ID     INTEGER PRIMARY KEY AUTOINCREMENT,
  BName  TEXT NOT NULL DEFAULT '',
  BDate  TEXT NOT NULL DEFAULT '',
  BPro   TEXT NOT NULL DEFAULT '',
  BMoney REAL NOT NULL DEFAULT 0,
  AName  TEXT NOT NULL DEFAULT '',
  FName  TEXT NOT NULL DEFAULT '',
  Remark TEXT NOT NULL DEFAULT '',
  RMoney REAL NOT NULL DEFAULT 0
);

CREATE TABLE BorrowR (
  ID     INTEGER PRIMARY KEY AUTOINCREMENT,
  BID    INTEGER NOT NULL DEFAULT 0,
  RDate  TEXT NOT NULL DEFAULT '',
  RMoney REAL NOT NULL DEFAULT 0,
  AName  TEXT NOT NULL DEFAULT '',
  FName  TEXT NOT NULL DEFAULT '',
  Remark TEXT NOT NULL DEFAULT '',
  BName  TEXT NOT NULL DEFAULT ''
);

CREATE TABLE BList (
  ID       INTEGER PRIMARY KEY AUTOINCREMENT,
  BID      INTEGER NOT NULL DEFAULT 0,
  theDate  TEXT NOT NULL DEFAULT '',
  theMoney REAL NOT NULL DEFAULT 0,
  AName    TEXT NOT NULL DEFAULT '',
  FName    TEXT NOT NULL DEFAULT '',
  Remark   TEXT NOT NULL DEFAULT '',
  BName    TEXT NOT NULL DEFAULT ''
);

CREATE TABLE Debt (
  ID     INTEGER PRIMARY KEY AUTOINCREMENT,
  BName  TEXT NOT NULL DEFAULT '',
  DDate  TEXT NOT NULL DEFAULT '',
  DPro   TEXT NOT NULL DEFAULT '',
  DMoney REAL NOT NULL DEFAULT 0,
  AName  TEXT NOT NULL DEFAULT '',
  FName  TEXT NOT NULL DEFAULT '',
  Remark TEXT NOT NULL DEFAULT '',
  RMoney REAL NOT NULL DEFAULT 0
);

CREATE TABLE DebtR (
  ID     INTEGER PRIMARY KEY AUTOINCREMENT,
  DID    INTEGER NOT NULL DEFAULT 0,
  RDate  TEXT NOT NULL DEFAULT '',
  RMoney REAL NOT NULL DEFAULT 0,
  AName  TEXT NOT NULL DEFAULT '',
  FName  TEXT NOT NULL DEFAULT '',
  Remark TEXT NOT NULL DEFAULT '',
  BName  TEXT NOT NULL DEFAULT ''
);

CREATE TABLE DList (
  ID       INTEGER PRIMARY KEY AUTOINCREMENT,
  DID      INTEGER NOT NULL DEFAULT 0,
  theDate  TEXT NOT NULL DEFAULT '',
  theMoney REAL NOT NULL DEFAULT 0,
  AName    TEXT NOT NULL DEFAULT '',
  FName    TEXT NOT NULL DEFAULT '',
  Remark   TEXT NOT NULL DEFAULT '',
  BName    TEXT NOT NULL DEFAULT ''
);

CREATE TABLE TTable (
  ID     INTEGER PRIMARY KEY AUTOINCREMENT,
  BName  TEXT NOT NULL DEFAULT '',
  TDate  TEXT NOT NULL DEFAULT '',
  TName  TEXT NOT NULL DEFAULT '',
  TMoney REAL NOT NULL DEFAULT 0,
  AName  TEXT NOT NULL DEFAULT '',
  FName  TEXT NOT NULL DEFAULT '',
  Remark TEXT NOT NULL DEFAULT '',
  RMoney REAL NOT NULL DEFAULT 0
);

CREATE TABLE TTableR (
  ID     INTEGER PRIMARY KEY AUTOINCREMENT,
  TID    INTEGER NOT NULL DEFAULT 0,
  RDate  TEXT NOT NULL DEFAULT '',
  RMoney REAL NOT NULL DEFAULT 0,
  SMoney REAL NOT NULL DEFAULT 0,
  AName  TEXT NOT NULL DEFAULT '',
  FName  TEXT NOT NULL DEFAULT '',
  Remark TEXT NOT NULL DEFAULT '',
  BName  TEXT NOT NULL DEFAULT ''
);

CREATE TABLE TList (
  ID       INTEGER PRIMARY KEY AUTOINCREMENT,
  TID      INTEGER NOT NULL DEFAULT 0,
  theDate  TEXT NOT NULL DEFAULT '',
  theMoney REAL NOT NULL DEFAULT 0,
  AName    TEXT NOT NULL DEFAULT '',
  FName    TEXT NOT NULL DEFAULT '',
  Remark   TEXT NOT NULL DEFAULT '',
  BName    TEXT NOT NULL DEFAULT ''
);

CREATE TABLE UList (
  ID      INTEGER PRIMARY KEY AUTOINCREMENT,
  theDate TEXT NOT NULL DEFAULT '',
  theType TEXT NOT NULL DEFAULT '',
  Remark  TEXT NOT NULL DEFAULT '',
  theIn   REAL NOT NULL DEFAULT 0,
  theOut  REAL NOT NULL DEFAULT 0,
  AName   TEXT NOT NULL DEFAULT '',
  AMoney  REAL NOT NULL DEFAULT 0,
  FName   TEXT NOT NULL DEFAULT '',
  BName   TEXT NOT NULL DEFAULT '',
  theT    TEXT NOT NULL DEFAULT '',
  theID   INTEGER NOT NULL DEFAULT 0,
  theE    TEXT NOT NULL DEFAULT ''
);

CREATE TABLE UPlan (
  ID     INTEGER PRIMARY KEY AUTOINCREMENT,
  BName  TEXT NOT NULL DEFAULT '',
  PType  TEXT NOT NULL DEFAULT '',
  PDate  TEXT NOT NULL DEFAULT '',
  PName  TEXT NOT NULL DEFAULT '',
  PMoney REAL NOT NULL DEFAULT 0,
  AName  TEXT NOT NULL DEFAULT '',
  FName  TEXT NOT NULL DEFAULT '',
  PState TEXT NOT NULL DEFAULT '',
  Remark TEXT NOT NULL DEFAULT ''
);

CREATE TABLE UWarn (
  ID       INTEGER PRIMARY KEY AUTOINCREMENT,
  theType  TEXT NOT NULL DEFAULT '',
  FName    TEXT NOT NULL DEFAULT '',
  WMoney   REAL NOT NULL DEFAULT 0,
  Remark   TEXT NOT NULL DEFAULT '',
  BName    TEXT NOT NULL DEFAULT '',
  theState TEXT NOT NULL DEFAULT ''
);

CREATE TABLE UThing (
  ID      INTEGER PRIMARY KEY AUTOINCREMENT,
  BName   TEXT NOT NULL DEFAULT '',
  TDate   TEXT NOT NULL DEFAULT '',
  FName   TEXT NOT NULL DEFAULT '',
  Title   TEXT NOT NULL DEFAULT '',
  Detail  TEXT NOT NULL DEFAULT '',
  Summary TEXT NOT NULL DEFAULT ''
);

-- Every record table is read by book and date range; every master-data table
-- by book and name; the journal by book and account in entry order. Income
-- and expense, the biggest tables, carry member and amount in their index so
-- the overview totals and the monthly member sums never touch the rows.
CREATE UNIQUE INDEX ixSBookName ON SBook (BName);
CREATE INDEX ixSMRXBook     ON SMRX (BName);
CREATE INDEX ixSFamilyName  ON SFamily (BName, FName);
CREATE INDEX ixSAccountName ON SAccount (BName, AName);
CREATE INDEX ixInDName      ON InD (BName, IName);
CREATE INDEX ixOutDName     ON OutD (BName, OName);
CREATE INDEX ixTDName       ON TD (BName, TName);
CREATE INDEX ixPDName       ON PD (BName, PName);
CREATE INDEX ixInTableDate  ON InTable (BName, IDate, FName, IMoney);
CREATE INDEX ixOutTableDate ON OutTable (BName, ODate, FName, OMoney);
-- An account rename finds its rows in the two biggest record tables (the
-- journal has ixUListAccount). Members get no such index: a member owns a
-- good share of the book, and rewriting the extra index costs a rename more
-- than the scan it saves.
CREATE INDEX ixInTableAccount  ON InTable (BName, AName);
CREATE INDEX ixOutTableAccount ON OutTable (BName, AName);
CREATE INDEX ixChangeTDate  ON ChangeT (BName, CDate);
CREATE INDEX ixBorrowDate   ON Borrow (BName, BDate);
CREATE INDEX ixBorrowRDate  ON BorrowR (BName, RDate);
CREATE INDEX ixBorrowRBID   ON BorrowR (BID);
CREATE INDEX ixBListDate    ON BList (BName, theDate);
CREATE INDEX ixBListBID     ON BList (BID);
CREATE INDEX ixDebtDate     ON Debt (BName, DDate);
CREATE INDEX ixDebtRDate    ON DebtR (BName, RDate);
CREATE INDEX ixDebtRDID     ON DebtR (DID);
CREATE INDEX ixDListDate    ON DList (BName, theDate);
CREATE INDEX ixDListDID     ON DList (DID);
CREATE INDEX ixTTableDate   ON TTable (BName, TDate);
-- The record lists in entry order (a new book's order, newest first) read
-- their first page from these instead of sorting every record of the book.
CREATE INDEX ixInTableBook  ON InTable (BName);
CREATE INDEX ixOutTableBook ON OutTable (BName);
CREATE INDEX ixChangeTBook  ON ChangeT (BName);
CREATE INDEX ixBorrowBook   ON Borrow (BName);
CREATE INDEX ixDebtBook     ON Debt (BName);
CREATE INDEX ixTTableBook   ON TTable (BName);
CREATE INDEX ixTTableRDate  ON TTableR (BName, RDate);
CREATE INDEX ixTTableRTID   ON TTableR (TID);
CREATE INDEX ixTListDate    ON TList (BName, theDate);
CREATE INDEX ixTListTID     ON TList (TID);
CREATE INDEX ixUListAccount ON UList (BName, AName, ID);
CREATE INDEX ixUPlanDate    ON UPlan (BName, PDate);
CREATE INDEX ixUWarnMember  ON UWarn (BName, FName);
CREATE INDEX ixUThingDate   ON UThing (BName, TDate);
CREATE INDEX ixUPlanDue     ON UPlan (BName, PState, PDate);
-- The journal view: its first page in entry order, the kinds it offers and
-- filters by, and totals (and balances at a date) read from the index alone.
CREATE INDEX ixUListBook    ON UList (BName);
CREATE INDEX ixUListType    ON UList (BName, theType);
CREATE INDEX ixUListMoney   ON UList (BName, theDate, AName, FName, theIn, theOut);
-- The expense query sorted by amount over the whole book: its first page
-- from the index instead of sorting every expense.
CREATE INDEX ixOutTableMoney ON OutTable (BName, OMoney);
-- The income and expense queries sorted by category or member: the names
-- and their counts, then each page's rows, read from these. The category
-- ones carry the amount, so the statistics by category (the default) count
-- and sum from the index alone, in its order, without a sort.
CREATE INDEX ixInTableName   ON InTable (BName, IName, IMoney);
CREATE INDEX ixOutTableName  ON OutTable (BName, OName, OMoney);
CREATE INDEX ixInTableMember  ON InTable (BName, FName);
CREATE INDEX ixOutTableMember ON OutTable (BName, FName);

-- Tables added after the first release. An older database receives them (and
-- every index above or below that it lacks) when it is opened, so each table
-- is written to be created only where it is missing.

-- A record's own journal lines, read when a debt, credit or investment is
-- deleted.
CREATE INDEX ixUListSource ON UList (theT, theID);

-- Bill import: every bill row imported or passed over, by its source and its
-- transaction number (or date, time, amount and counterparty), so the same
-- bill, or one that overlaps it, books nothing twice.
CREATE TABLE IF NOT EXISTS UBillSeen (
  ID        INTEGER PRIMARY KEY AUTOINCREMENT,
  BName     TEXT NOT NULL DEFAULT '',
  theSource TEXT NOT NULL DEFAULT '',
  theKey    TEXT NOT NULL DEFAULT '',
  theTable  TEXT NOT NULL DEFAULT '',
  theRID    INTEGER NOT NULL DEFAULT 0,
  theDate   TEXT NOT NULL DEFAULT ''
);
CREATE INDEX ixUBillSeenKey ON UBillSeen (BName, theSource, theKey);

-- Bill import rules of a book: theKind 收入/支出 (a text in the counterparty
-- or goods gives the category), 账户 (a text in the payment method gives the
-- account), 列 (a statement layout's headings give its columns).
CREATE TABLE IF NOT EXISTS UBillRule (
  ID       INTEGER PRIMARY KEY AUTOINCREMENT,
  BName    TEXT NOT NULL DEFAULT '',
  theKind  TEXT NOT NULL DEFAULT '',
  theText  TEXT NOT NULL DEFAULT '',
  theValue TEXT NOT NULL DEFAULT ''
);
CREATE INDEX ixUBillRuleBook ON UBillRule (BName, theKind);

INSERT INTO SBase (ID, theBT, theB) VALUES (1, '电脑版', '否');
INSERT INTO SAType (theName) VALUES ('现金');
INSERT INTO SAType (theName) VALUES ('银行卡');
INSERT INTO SAType (theName) VALUES ('电子账户');
INSERT INTO SAType (theName) VALUES ('其它');
INSERT INTO SAType (theName) VALUES ('信用卡');

COMMIT;
